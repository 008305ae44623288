// SPDX-License-Identifier: Apache-2.0
// Paths from the command line written into json and into the SVG chart. A path is any bytes;
// both formats want UTF-8, so a byte that starts no valid UTF-8 character stands as U+FFFD
// (the replacement character) there, and what each format sets apart is escaped.
#pragma once

#include <string>

// A json string, quotes included.
std::string JsonString(const std::string& text);

// Text for an XML element or attribute value.
std::string XmlText(const std::string& text);
