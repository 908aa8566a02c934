// Runs the device thread's tests inside a console application: events are queued and handled as
// in the program, and no window system is needed, so ThreadSanitizer sees only our threads and
// the toolkit's event queue.
#include "support/GuiTest.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new wxAppConsole);
    int count = 1;
    char* arguments[] = {argv[0], nullptr};
    if (!wxEntryStart(count, arguments)) {
        std::fprintf(stderr, "device_thread_tests: the toolkit could not start\n");
        return 1;
    }
    wxSetAssertHandler(FailTestOnToolkitAssert);
    TestLog();

    const int result = RUN_ALL_TESTS();

    wxEntryCleanup();
    return result;
}
