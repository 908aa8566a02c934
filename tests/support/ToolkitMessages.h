// The warnings and criticals that GLib, GDK and GTK print on the terminal, recorded as well so
// that a test can tell whether its windows caused any.
#pragma once

#include <string>
#include <vector>

// Installs the process's GLib log writer: messages are still printed as before. Once per process,
// before the toolkit starts.
void RecordToolkitMessages();

// Warnings and criticals since the last ClearToolkitMessages, each as "domain: message".
std::vector<std::string> ToolkitWarnings();
void ClearToolkitMessages();
