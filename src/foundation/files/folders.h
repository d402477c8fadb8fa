#pragma once

#include <string>

namespace mivo {

/// True for files and folders.
bool FileExists(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
/// A regular file: no folder, device or pipe.
bool IsPlainFile(const std::wstring& path);
/// Whether the owner's write permission is off.
bool IsReadOnlyFile(const std::wstring& path);
/// Whether the file opens for reading and writing, and nobody else is using it.
bool CanOpenExclusive(const std::wstring& path);
bool CanOpenExclusiveForRead(const std::wstring& path);

/// Creates a folder and its missing ancestors; true when the folder is there afterwards.
bool CreateDirectories(const std::wstring& path);
inline bool CreateDirectoryPath(const std::wstring& path) {
    return CreateDirectories(path);
}
inline bool CreateFolderPath(const std::wstring& path) {
    return CreateDirectories(path);
}

// The same with the results of C: 0 on success, -1 on failure, EINVAL for a null path.
int MakeDirs(const wchar_t* path);
int MakeDirs(const std::wstring& path);
int MakeDirsA(const std::string& path);
int CreateDirectoryTree(const std::wstring& path);
/// Creates the folder that is to hold the file.
int CreateFolderOfFile(const std::wstring& path);

// These three delete symbolic links without following them, and refuse an empty path and the root. They carry on after
// a failure and return whether everything went.

/// Deletes every file below the folder, and the emptied subfolders when asked. Refuses a folder that is itself a link.
bool EmptyDirectory(const std::wstring& path, bool removeSubfolders);
/// EmptyDirectory, then removes the folder itself.
bool RemoveDirectoryTree(const std::wstring& path, bool removeSubfolders);
/// Deletes the files directly in the folder.
bool DeleteFilesInFolder(const std::wstring& folder);

/// Tries it out with a file that is deleted again.
bool IsFolderWritable(const std::wstring& folder);

} // namespace mivo
