// The columns of the two lists: subitem number (the column's place), settings key stem, header
// text, default width and alignment. The file list has subitems 0 to 7, the volume list 0 and 10
// to 23.
#pragma once

#include <span>

#include "ui/common/ui_text.h"

namespace velmor {

// Describes the columns of both lists in two constant tables, and hands out one of them by the
// kind of list. A column has two numbers: its index in the table, which the list model uses as
// column number, and its subitem, which tells what the column shows. Code that holds only a
// subitem has to search the table for the index.
struct ListColumn {
  int subitem;
  const char* key;
  const char* title;  // English; shown through uiText()
  int defaultWidth;
  bool alignRight;
};

// Apart from the shared kColName, no number occurs in both lists, so one switch can serve the two.
// The numbers have gaps (8, 9 and 14), so an index can't be computed from them: kColVolDescription
// is 15 but stands at index 5.
enum ListSubitem {
  kColName = 0,
  kColSize = 1,
  kColUpdate = 2,
  kColCreated = 3,
  kColAccess = 4,
  kColAttribute = 5,
  kColDigest = 6,
  kColComment = 7,
  kColVolLabel = 10,
  kColVolRegistered = 11,
  kColVolComputer = 12,
  kColVolDevice = 13,
  kColVolDescription = 15,
  kColVolStorage = 16,
  kColVolUsed = 17,
  kColVolTotal = 18,
  kColVolFiles = 19,
  kColVolFolders = 20,
  kColVolSerial = 21,
  kColVolFileSystemType = 22,
  kColVolFileSystemFlag = 23
};

// The index happens to equal the subitem here, which does not hold for the volume list.
inline constexpr ListColumn kFileListColumns[] = {
    {kColName, "column_name", VELMOR_TEXT("Name"), 200, false},
    {kColSize, "column_size", VELMOR_TEXT("Size"), 80, true},
    {kColUpdate, "column_time_update", VELMOR_TEXT("Update"), 110, false},
    {kColCreated, "column_time_create", VELMOR_TEXT("Created"), 50, false},
    {kColAccess, "column_time_access", VELMOR_TEXT("Access"), 30, false},
    {kColAttribute, "column_attribute", VELMOR_TEXT("Attribute"), 50, false},
    {kColDigest, "column_digest", VELMOR_TEXT("Check sum"), 0, false},
    {kColComment, "column_comment", VELMOR_TEXT("Comment"), 80, false},
};

// The order of the lines is the column order of the model; moving a line changes the indexes but
// not the subitems.
inline constexpr ListColumn kVolumeListColumns[] = {
    {kColName, "column_name", VELMOR_TEXT("Name"), 200, false},
    {kColVolLabel, "column_vol_label", VELMOR_TEXT("Volume Label"), 100, false},
    {kColVolRegistered, "column_vol_register_time", VELMOR_TEXT("Registration Date"), 100, false},
    {kColVolComputer, "column_vol_register_computer", VELMOR_TEXT("Registration PC"), 90, false},
    {kColVolDevice, "column_vol_register_device", VELMOR_TEXT("Registration Device"), 40, false},
    {kColVolDescription, "column_vol_description", VELMOR_TEXT("Comment"), 80, false},
    {kColVolStorage, "column_vol_storage_location", VELMOR_TEXT("Storage Location"), 100, false},
    {kColVolUsed, "column_vol_capacity_used", VELMOR_TEXT("Used bytes"), 90, true},
    {kColVolTotal, "column_vol_capacity_total", VELMOR_TEXT("Capacity(bytes)"), 90, true},
    {kColVolFiles, "column_vol_numberof_file", VELMOR_TEXT("Files"), 50, true},
    {kColVolFolders, "column_vol_numberof_dir", VELMOR_TEXT("Folders"), 50, true},
    {kColVolSerial, "column_vol_serial", VELMOR_TEXT("Serial No."), 50, false},
    {kColVolFileSystemType, "column_vol_fileSystemType", VELMOR_TEXT("FileSystemType"), 50, false},
    {kColVolFileSystemFlag, "column_vol_fileSystemFlag", VELMOR_TEXT("FileSystemFlag"), 50, false},
};

// The span points into a constant table that lives as long as the program, so it may be kept.
inline std::span<const ListColumn> listColumns(bool volumeList) {
  if (volumeList) return kVolumeListColumns;
  return kFileListColumns;
}

}  // namespace velmor
