// SPDX-License-Identifier: Apache-2.0
#include "platform/user/message_box.h"
#include "resources/caption.h"
#include "sequence/format_rules.h"
#include "sequence/sequence_files.h"

using sequence::player;

// Both sides must match: 352x240 is MovieOtherSize, not CIF.
MovieType MovieTypeOf(const SequenceFormat& format) {
    if (format.width == kCifSize.width && format.height == kCifSize.height) {
        return MovieCif;
    }
    if (format.width == kQcifSize.width && format.height == kQcifSize.height) {
        return MovieQcif;
    }
    return MovieOtherSize;
}

// Settles the one format that all slots share, in the order: a format already set, the resolution
// from the request and the first sequence, the question to the user, then the check of the second
// sequence. A failure or a cancel returns before anything is stored in the player.
SequenceResult DetectMovieType(HWND window) {
    // A format set before (the player runs once; a caller that knows it) is not decided again.
    SequenceFormat& first = player.slots[0].format;
    // Both sides must be nonzero to count as set. This way out leaves the size source, frame rate
    // and colour settings as they are.
    if (first.width != 0 && first.height != 0) {
        player.movieType = MovieTypeOf(first);
        player.slots[1].format = first;
        return {};
    }
    const SequenceSlot& slot1 = player.slots[0];
    // A Y4M sequence is resolved from its parsed header as well as its path, any other from the
    // path alone.
    FormatResolution resolution =
        slot1.y4m ? ResolveY4mFormat(player.formatRequest, slot1.y4mHeader, slot1.path)
                  : ResolveSequenceFormat(player.formatRequest, slot1.path);
    if (resolution.status == FormatRefused) {
        return {SequenceFailed, resolution.message};
    }
    if (resolution.status == FormatNeedsQuestion) {
        // A type settled before (an earlier answer) is not asked again.
        MovieType answer = player.movieType;
        if (answer == MovieUnsettled) {
            switch (MessageBoxA(window,
                                "Is the specified file a CIF movie?\r\nYES = CIF (352x288)\r\nNO = "
                                "QCIF (176x144)\r\n",
                                programCaption, MB_ICONQUESTION | MB_YESNOCANCEL)) {
                case IDYES:
                    answer = MovieCif;
                    break;
                case IDNO:
                    answer = MovieQcif;
                    break;
                // Cancelling has a status of its own and no message, so the caller can tell it
                // from a failure.
                case IDCANCEL:
                    return {SequenceCancelled, {}};
                // Any other result, such as the 0 of a box that could not be shown, leaves the
                // answer unsettled and ends in the failure below.
                default:
                    break;
            }
        }
        if (answer == MovieCif) {
            resolution = FormatWithSize(resolution, kCifSize.width, kCifSize.height);
        } else if (answer == MovieQcif) {
            resolution = FormatWithSize(resolution, kQcifSize.width, kQcifSize.height);
        } else {
            return {SequenceFailed, "unspecified movie type!"};
        }
    }

    if (player.sequenceCount > 1) {
        const SequenceSlot& slot2 = player.slots[1];
        // A problem reading the second sequence comes first, before its format is compared at all.
        // An empty string means that the two can be shown together.
        const std::string conflict =
            !slot2.readProblem.empty() ? slot2.readProblem + "\r\nOnly the first sequence is shown."
            : slot2.y4m ? SecondY4mFormatConflict(resolution.format, slot1.path, slot2.y4mHeader,
                                                  slot2.path)
                        : SecondSequenceSizeConflict(resolution, slot1.path, slot2.path);
        if (!conflict.empty()) {
            // Shown side by side, one of the two would be read at the wrong size: the player
            // goes on with the first alone, as when the second does not open.
            MessageBoxA(window, conflict.c_str(), programCaption, MB_ICONWARNING | MB_OK);
            DropSecondSequence();
        }
    }
    // Taken from the final size, so a CIF or QCIF size that needed no question sets the type too.
    player.movieType = MovieTypeOf(resolution.format);
    player.sizeSource = resolution.sizeSource;
    player.namedFramesPerSecond = resolution.framesPerSecond;
    player.colourMatrix = resolution.matrix;
    player.colourRange = resolution.range;
    // The second slot gets the format as well, even when its sequence has just been dropped.
    for (SequenceSlot& slot : player.slots) {
        slot.format = resolution.format;
    }
    return {};
}
