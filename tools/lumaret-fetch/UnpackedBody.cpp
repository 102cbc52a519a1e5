/*
 * Unpacks an answer's body according to its Content-Encoding name. With no encoding or identity,
 * the bytes pass through after a size check; gzip, x-gzip and deflate go through zlib's inflate,
 * and any other name is refused. The inflate path gives zlib the whole packed body at once and
 * drains the output through a fixed 16 KB chunk. It keeps at most limit + 1 bytes, which is enough
 * to tell a body exactly at the limit from one over it. The result holds the outcome, a body only
 * when unpacked, and how many packed bytes were consumed.
 */
#include "tools/lumaret-fetch/UnpackedBody.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

UnpackedBody inflated(const QByteArray& body, qsizetype limit) {
    UnpackedBody result;
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // 32: the zlib and the gzip header are both taken.
    if (inflateInit2(&stream, MAX_WBITS + 32) != Z_OK) {
        result.outcome = UnpackedBody::Outcome::damaged;
        return result;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());
    char chunk[16 * 1024];
    int status = Z_OK;
    while (true) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const auto produced = static_cast<qsizetype>(sizeof chunk - stream.avail_out);
        // The cap keeps the body at no more than limit + 1 bytes. For example, with limit 100, 95
        // bytes held and 16384 produced, only 6 bytes are appended; the size becomes 101 and the
        // body is tooLarge.
        result.body.append(chunk, std::min(produced, limit + 1 - result.body.size()));
        if (result.body.size() > limit) {
            result.outcome = UnpackedBody::Outcome::tooLarge;
            break;
        }
        // A gzip body may hold several members, one after the other.
        if (status == Z_STREAM_END && stream.avail_in > 0 && inflateReset(&stream) == Z_OK)
            continue;
        if (status == Z_STREAM_END) {
            result.outcome = UnpackedBody::Outcome::unpacked;
            break;
        }
        // No progress without more input: the body ended inside the stream.
        if (status != Z_OK || (produced == 0 && stream.avail_in == 0)) {
            result.outcome = UnpackedBody::Outcome::damaged;
            break;
        }
    }
    // When unpacking stops early, this counts only the input zlib actually consumed, so it can be
    // less than body.size().
    result.read = body.size() - static_cast<qsizetype>(stream.avail_in);
    inflateEnd(&stream);
    // A body is returned only with the unpacked outcome; callers never see a partial result.
    if (result.outcome != UnpackedBody::Outcome::unpacked)
        result.body.clear();
    return result;
}

} // namespace

UnpackedBody UnpackedBody::unpack(const QByteArray& encoding, const QByteArray& body,
                                  qsizetype limit) {
    // The name is trimmed and lowercased first, so " GZIP " matches gzip.
    const QByteArray name = encoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity") {
        UnpackedBody result;
        result.outcome = body.size() > limit ? Outcome::tooLarge : Outcome::unpacked;
        if (result.outcome == Outcome::unpacked)
            result.body = body;
        result.read = body.size();
        return result;
    }
    if (name == "gzip" || name == "x-gzip" || name == "deflate")
        return inflated(body, limit);
    // The body stays empty and read stays 0: nothing of the packed body was looked at.
    UnpackedBody result;
    result.outcome = Outcome::unknownEncoding;
    return result;
}
