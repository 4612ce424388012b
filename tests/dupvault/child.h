// The part of dupvault_test that runs as a second program on the same download.db, as
// kessel does: `dupvault_test --child-writer <path in hex> <rows>`.
#pragma once

inline constexpr char kDupvaultChildSwitch[] = "--child-writer";

// Writes rows one transaction at a time, holding the write lock a while in each, and
// reads the table between them. 0 when every row went in.
int RunDupvaultChild(int argc, char** argv);
