#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Saves that touch more than one record file as one: a purchase pays in the player file
// and delivers in the hero or upgrade file, and a kill between those two saves must not
// keep the item unpaid or the payment lost.
//
// commit() first writes an intent journal (atomically) holding every file's old and new
// bytes, then replaces each file (atomically, in the order given), then removes the
// journal. At start-up, before any record is read, recover() finishes a journal a kill
// interrupted. Either way every file of the purchase holds its new bytes, or every one
// its old bytes. Format and start-up rules: docs/reliability.md.
class PurchaseJournal {
public:
    struct Change {
        std::string fileName;  // a record file's kFileName, e.g. "11PlayerModel"
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
    };

    // True when every file holds its new bytes. On false the files hold their old bytes
    // (a file already replaced is written back), the journal is gone, and one log line
    // says why.
    static bool commit(const std::vector<Change>& changes);

    // Finishes or discards a journal left by a kill: when each file still holds its old or
    // already its new bytes, the rest get their new bytes; a journal whose files have moved
    // on since (a later save) or that does not read whole is discarded with one log line.
    // Then the journal is gone. True when there was a journal and it was replayed.
    static bool recover();

    // <writable path>1.00/purchase.journal
    static std::string path();

    // For the kill test: called after each step of a commit (1: journal written, then one
    // step per file replaced, last: journal removed) with the step's number.
    static void setStepHook(std::function<void(int)> hook);
};
