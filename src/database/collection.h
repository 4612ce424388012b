// Collections in an SQLite file: named sets of files known by name, size and CRC-32,
// grouped into categories, each with at most one destination folder. static.db and
// kessel's crcfile.db both have this schema.
//
// Every operation takes the file's path (code page 932) first, opens its own connection
// (creating the file only in CreateCollectionTables), runs its statements and closes the
// connection before it returns. Failures are silent: a file that is missing, not a
// database or lacks a table gives the operation's failure value (-1, false, "" or
// nothing done). Calls from different threads or programs meet only in SQLite's file
// locking, each waiting for the other.
//
// Texts are code page 932; they are stored as UTF-8 and come back as code page 932, so a
// name comes back as it went in whenever code page 932 holds all of its characters. A
// character with two codes in code page 932 comes back in the form Windows prefers, and
// a name holding a NUL byte cannot be stored (its statement does not compile).
#pragma once

#include <cstdint>
#include <string>

#include "crclist/basecrc.h"
#include "database/namevaluelist.h"

namespace database {

// Creates the tables and indexes that are missing; an existing file keeps its data.
void CreateCollectionTables(const std::string& path);

// The new collection's id, or -1.
int32_t InsertCollection(const std::string& path, const std::string& name, int32_t category_id);
bool UpdateCollectionName(const std::string& path, int32_t collection_id, const std::string& name);
// Removes the collection with its entries and folder. False when the file cannot be opened
// or the collection's own row could not be deleted and committed; a file that lacks
// the folder table (made by an older version) still has its collection deleted.
bool DeleteCollection(const std::string& path, int32_t collection_id);

// Adds the list's entries in list order in one transaction, stopping at the first that
// cannot be stored; those before it stay. The collection must exist when the
// transaction starts, and no other writer can delete it before the entries are in: ids
// of deleted collections are given out again, so entries meant for a deleted one would
// otherwise land in whichever collection has its id now. A missing collection or no
// list: nothing done. True when every entry was stored and committed.
bool InsertCollectionEntries(const std::string& path, int32_t collection_id,
                             crclist::TCRCBase* list);
// Appends the collection's entries to the list (which keeps its own entries) in file
// name order. True when every row was read; rows read before a failure stay appended.
bool SelectCollectionEntries(const std::string& path, int32_t collection_id,
                             crclist::TCRCBase* list);
// Removes every entry of the collection whose CRC-32 is listed, whatever its name; the
// collection itself stays. Returns the number of entries left (0: now empty), or -1. No
// list removes nothing.
int32_t DeleteEntriesByCRC(const std::string& path, int32_t collection_id, crclist::TCRCBase* list);
// The id of the collection with exactly this name (the first, when several have it), or
// -1; an empty name gives -1.
int32_t FindCollectionId(const std::string& path, const std::string& name);

// The listings set the line "id=name" of each row in list (an existing line of that id is
// replaced, a row with an empty name removes it); the list is not emptied first.
// All collections with an id above 0; true when every row was read.
bool SelectAllCollections(const std::string& path, NameValueList& list);

// The new category's id, or -1.
int32_t InsertCategory(const std::string& path, const std::string& name);
bool UpdateCategoryName(const std::string& path, int32_t category_id, const std::string& name);
// Deletes the category. with_collections: its collections go too, with their entries and
// folders; otherwise they stay, without a category (-1).
void DeleteCategory(const std::string& path, int32_t category_id, bool with_collections);
void UpdateCollectionCategory(const std::string& path, int32_t collection_id, int32_t category_id);
// Categories ordered by name.
void SelectCategories(const std::string& path, NameValueList& list);
// The collections of a category ordered by name; category -1 lists those without one.
void SelectCollectionsOfCategory(const std::string& path, int32_t category_id, NameValueList& list);

// The collection's destination folder, "" when it has none.
std::string SelectCollectionFolder(const std::string& path, int32_t collection_id);
void StoreCollectionFolder(const std::string& path, int32_t collection_id,
                           const std::string& folder);

}  // namespace database
