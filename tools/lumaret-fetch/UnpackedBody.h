#pragma once

#include <QByteArray>

// An answer's body as the server encoded it (its Content-Encoding), unpacked.
// Unpacking stops one byte past `limit`: a small body that unpacks to
// gigabytes costs no more than the limit.
struct UnpackedBody {
    enum class Outcome { unpacked, tooLarge, damaged, unknownEncoding };

    Outcome outcome = Outcome::unpacked;
    QByteArray body;
    // How much of the packed body was read: all of it unless unpacking stopped early.
    qsizetype read = 0;

    // Identity (or no encoding) as is; gzip, x-gzip and deflate unpacked; any
    // other encoding is refused.
    static UnpackedBody unpack(const QByteArray& encoding, const QByteArray& body, qsizetype limit);
};
