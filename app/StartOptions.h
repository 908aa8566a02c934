// What the command line asks of a start. The program has one option, `--background`: the window
// starts hidden (Linux, where the program can run on with its window closed). Any other
// argument is ignored, as the program has always ignored its arguments.
#pragma once

struct StartOptions {
    // The program's own start, through its process entry: one program at a time holds. Programs
    // that build on the application object (benchmarks, the screenshot tour) run as they are.
    bool programStart = false;
    bool background = false; // start with the window hidden

    static StartOptions FromArguments(int count, const char* const* arguments);
};

// The options of this process's start, kept by the process entry for the application object.
void KeepStartOptions(const StartOptions& options);
const StartOptions& KeptStartOptions();
