#include <QApplication>

#include <gtest/gtest.h>

namespace {

// One application object for the whole program, on the offscreen platform
// unless the caller chose another. Test programs that draw or build widgets
// add this file to their sources.
class QtTestEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete application_;
        application_ = nullptr;
    }

private:
    static inline int argc_ = 1;
    static inline char name_[] = "lumaret_tests";
    static inline char* argv_[] = {name_, nullptr};
    QApplication* application_ = nullptr;
};

[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

} // namespace
