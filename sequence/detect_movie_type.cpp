#include <cstring>

#include "platform/user/message_box.h"
#include "resources/caption.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

// Folds only A to Z: the extension is plain ASCII, and bytes of other characters must not
// match it by accident.
bool EndsWithIgnoringCase(const char* text, const char* ending) {
    const size_t textLength = std::strlen(text);
    const size_t endingLength = std::strlen(ending);
    if (textLength < endingLength) {
        return false;
    }
    const char* tail = text + textLength - endingLength;
    for (size_t i = 0; i < endingLength; ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

SequenceResult DetectMovieType(HWND window) {
    const char* path = player.slots[0].path;
    const bool cif = EndsWithIgnoringCase(path, ".cif");
    const bool qcif = EndsWithIgnoringCase(path, ".qcif");
    if (cif) {
        player.movieType = MovieCif;
    }
    if (qcif) {
        player.movieType = MovieQcif;
    }
    // A size settled before (player.slots[0].format) needs no question either.
    const bool sizeSettled =
        player.slots[0].format.width != 0 && player.slots[0].format.height != 0;
    if (!cif && !qcif && player.movieType == MovieUnsettled && !sizeSettled) {
        switch (MessageBoxA(window,
                            "Is the specified file a CIF movie?\r\nYES = CIF (352x288)\r\nNO = "
                            "QCIF (176x144)\r\n",
                            programCaption, MB_ICONQUESTION | MB_YESNOCANCEL)) {
            case IDYES:
                player.movieType = MovieCif;
                break;
            case IDNO:
                player.movieType = MovieQcif;
                break;
            case IDCANCEL:
                return {SequenceCancelled, {}};
            default:
                break;
        }
    }
    if (player.movieType != MovieCif && player.movieType != MovieQcif && !sizeSettled) {
        return {SequenceFailed, "unspecified movie type!"};
    }
    return {};
}
