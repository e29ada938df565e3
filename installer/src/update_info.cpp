#include "installer/update_info.h"

namespace folio::installer {

void CDependencyinfo::CopyFrom(const CDependencyinfo& source) {
  FileName = source.FileName;
  ClassId = source.ClassId;
  Kind = source.Kind;
  Folder = source.Folder;
}

CUpdateInfo::~CUpdateInfo() {
  // The dependency records go from the last to the first.
  for (int i = Dependencies.GetSize() - 1; i >= 0; --i) Dependencies.RemoveAt(i);
}

void CUpdateInfo::CopyFrom(CUpdateInfo& source) {
  Name = source.Name;
  Version = source.Version;
  ClassId = source.ClassId;
  ItemClass = source.ItemClass;
  FileName = source.FileName;
  SourceFolder = source.SourceFolder;
  LocalPath = source.LocalPath;
  ErrorText = source.ErrorText;
  Done = source.Done;
  Downloaded = source.Downloaded;
  ErrorCode = source.ErrorCode;
  BytesWritten = source.BytesWritten;
  TotalSize = source.TotalSize;
  FileHandle = source.FileHandle;
  Stage = source.Stage;
  ListRow = source.ListRow;
  if (&source != this) Dependencies = std::move(source.Dependencies);
  ItemKind = source.ItemKind;
  ModifyDate = source.ModifyDate;
  Remove = source.Remove;
}

}  // namespace folio::installer
