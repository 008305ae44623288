// SPDX-License-Identifier: Apache-2.0
// What the program says about its own command line: the line that follows a bad command line
// on standard error, and the whole text of --help, which fits 80 columns.
#pragma once

#include <string>

// The forms of the command line, the first lines of --help. Ends with a newline.
extern const char usageText[];

// The one line that follows the message about a bad command line, as GNU programs write it.
extern const char tryHelpText[];

// The lines that follow the version in --version: the copyright and the licence, as GNU
// programs print them. Ends with a newline.
extern const char licenceText[];

// The usage, what the program does, the options by group (viewer, formats, comparison), the
// keys, the files it keeps, the exit status and how to report bugs; each section ended by a
// newline and parted from the next by an empty line.
std::string HelpText();
