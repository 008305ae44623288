// What the program says about its own command line: the short usage that follows a bad
// command line on standard error, and the whole text of --help.
#pragma once

#include <string>

// A few lines: the forms of the command line. Ends with a newline.
extern const char usageText[];

// The lines that follow the version in --version: the copyright and the licence, as GNU
// programs print them. Ends with a newline.
extern const char licenceText[];

// The usage, then one section per subject (what the program does, the options, how a
// sequence's size and layout are found, the keys, the files it keeps and writes, the exit
// status), each ended by a newline and parted by an empty line.
std::string HelpText();
