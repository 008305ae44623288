// SPDX-License-Identifier: Apache-2.0
// Replacing unquoted wildcard arguments by the sorted names of their matches. The steps of
// BuildArgumentVector after the split; every block they make comes from LocalAlloc.
#pragma once

#include "platform/types.h"

// One entry of the list the final table is made from, in command-line order.
struct PendingArgument {
    char* text;
    PendingArgument* next;
    bool ownsText;  // a text made for a matched name, freed with the node if the build fails
};

// Appended to at the tail only.
struct PendingList {
    PendingArgument* head;
    PendingArgument* tail;
};

extern PendingList pendingArguments;

// Walks argumentVector, which must hold the split table (entries pointing at marker bytes), and
// replaces it by the final table: quoted arguments, those without `*` or `?` and those that name
// an existing file as they stand as typed, patterns by their sorted matches or as typed when
// nothing matches; with `expandPatterns` false, every argument as typed. FALSE when memory ran out:
// argumentVector then is the split table with every entry past its marker (nothing expanded),
// and every block made here has been freed again. The pending list is empty afterwards, and no
// directory search is left open.
BOOL ExpandWildcards(bool expandPatterns);

// Appends the matches of `text` (whose first `*` or `?` is at `firstWildcard`) to the pending
// list, each as the typed directory prefix (up to the last `/` before the wildcard, with its own
// case) followed by the name, sorted; "." and ".." are skipped. Appends `text` itself when
// nothing matches, or the directory cannot be searched. FALSE when memory ran out.
BOOL ExpandPattern(char* text, const char* firstWildcard);

// Appends a node holding `text`; FALSE (nothing appended) when the node cannot be allocated.
BOOL AppendArgument(char* text, bool ownsText = false);

// Sorts the texts of `first` and the nodes after it, ignoring the case of A to Z and comparing
// bytes as unsigned values. Quadratic: it only ever sees the matches of one pattern.
void SortArguments(PendingArgument* first);

// With a pattern, starts a new search (closing one still open); with nullptr, continues the
// current one. *name receives the matching long name, valid until the next call, or nullptr
// when there is no (further) match. FALSE only when the find data cannot be allocated.
BOOL FindMatchingFile(LPCSTR pattern, LPCSTR* name);

// Closes the open search, if any, and frees the find data.
void EndFileSearch();
