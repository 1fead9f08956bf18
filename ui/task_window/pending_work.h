#pragma once
// What a task's item lists still hold for a Sync: the hints and the Clear question ask
// this rather than a flag, so that a Check that found nothing to do, or a Sync that carried
// everything out, is not taken for work waiting.

struct SyncTask;

// Some item of either tree has an action not yet carried out (no result, not excluded,
// not "no action").
bool HasWorkForSync(const SyncTask& task);

// Some item whose action the user changed by hand (or whose copy the user deleted) has
// not been carried out yet: clearing the list would lose that choice.
bool HasOpenUserChanges(const SyncTask& task);
