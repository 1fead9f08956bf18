#pragma once
// What interrupted writes of the data folder's stores (the task store, the history) leave
// beside them, removed when the program starts: the temporary archives of a rewrite,
// "<store>.XXXXXX" (six letters or digits) and "<store>.qbtmp<process>-<number>", and of a
// replacement of a damaged store, "<store>.rebuilt" and its own temporary archives. Only
// regular files whose names have exactly these forms are removed, each under its store's
// lock, so a write of another program copy sharing the folder is never cut short; one named
// "<store>.XXXXXX" only when it is empty or an archive cut short, as a user may keep a copy
// of a store under such a name. A "<store>.rebuilt" where the store is missing (a kill
// between the two moves of a replacement) is moved into its place instead.

// Removes the leftovers of both stores; returns how many files were removed.
int RemoveStoreLeftovers();
