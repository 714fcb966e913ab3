// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/system_calls.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <memory>

namespace kal::sys {

namespace {

// Paths are WTF-8 above the seam: UTF-8, with a lone surrogate of a UTF-16 name (which
// Windows allows) kept as its three-byte form, so every name survives the round trip.
std::wstring wide(std::string_view text) {
    // Each lead byte gives the length n and its payload bits, and each following byte adds six
    // more. "é" is C3 A9: n is 2, c starts as 3, and (3 << 6) | 0x29 gives 0xE9. The result never
    // has more units than the input has bytes, so the reserve is enough.
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 0;
        // A sequence cut off by the end of the text is invalid. The loop below tests this flag
        // before it reads, so it stays inside the text.
        bool valid = n != 0 && i + n <= text.size();
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; valid && k < n; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next >> 6) == 2;
            c = (c << 6) | (next & 0x3F);
        }
        // Only one byte is skipped after an error, so decoding picks up again at the next lead
        // byte; each byte that fits nowhere yields its own U+FFFD.
        if (!valid) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        // UTF-16 needs two units above 0xFFFF. U+1F600 less 0x10000 is 0xF600, whose upper ten
        // bits give 0xD83D and whose lower ten give 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            // Surrogate values are let through on purpose here: ED A0 80 becomes the single unit
            // 0xD800, which narrow() turns back into the same three bytes.
            out += static_cast<wchar_t>(c);
        }
        i += n;
    }
    return out;
}

std::string narrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate directly followed by a low one is joined. A lone one fails this
        // test and falls into the three-byte branch below, which is what keeps odd names intact.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // The reverse of the split in wide(): 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200
            // = 0x1F600. The extra step of i skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A path for the wide calls: long absolute paths get the "\\?\" prefix that lifts MAX_PATH.
std::wstring widePath(const std::string& path) {
    std::wstring w = wide(path);
    // Only paths of the form "C:\..." or "C:/..." can get the prefix; relative paths and network
    // paths go through unchanged.
    const bool drive = w.size() > 3 && w[1] == L':' && (w[2] == L'\\' || w[2] == L'/');
    // MAX_PATH is 260, so the prefix starts at 248 characters. That is the limit of
    // CreateDirectoryW, which leaves room for a short file name and is stricter than the limit for
    // files.
    if (!drive || w.size() < MAX_PATH - 12) return w;
    // Behind the prefix Windows no longer turns forward slashes into separators, so this has to
    // happen first; the search for dot parts below relies on it too.
    std::replace(w.begin(), w.end(), L'/', L'\\');
    if (w.find(L"\\.\\") != std::wstring::npos || w.find(L"\\..\\") != std::wstring::npos)
        return w; // the prefix would take dots literally
    return L"\\\\?\\" + w;
}

// Added to a Windows error that has no errno counterpart. Error 1117 is returned as 101117, and
// subtracting the constant gives the system's number back.
constexpr int kWindowsErrors = 100000;

// Many Windows errors share one errno value, so callers that must tell them apart look at the
// DWORD before converting it. Zero is not in the table and would come out as 100000, not as
// success, so it must not be passed for a call that worked.
int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    // A file that another program holds open without sharing is reported like one with missing
    // rights.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return EINVAL;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return ENOSYS;
    default:
        // Kept apart from every errno value, so that the message ("E/A-Fehler N") names it.
        return kWindowsErrors + static_cast<int>(error);
    }
}

// Must directly follow the call that failed, since a further system call, even a CloseHandle, may
// replace the thread's last error.
int failed() {
    return errnoOf(GetLastError());
}

HANDLE handleOf(FileHandle file) {
    return reinterpret_cast<HANDLE>(file.value);
}

// Every open in this code shares reading, writing and deletion. Without FILE_SHARE_DELETE an open
// handle would block renaming or removing the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows reads and writes at most 4 GiB less a little in one call.
DWORD chunk(std::size_t n) {
    // The cap is 1 GiB, so a request for 5 GiB moves at most the first fifth. Callers of the read
    // and write functions have to loop on the count they get back.
    return static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
}

// Splits the offset over two 32-bit fields: 0x100000005 becomes Offset 5 and OffsetHigh 1. The
// files are opened without FILE_FLAG_OVERLAPPED, so calls given this structure still wait for
// completion and merely take their position from it.
OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

// Gives the "S-1-..." form, or an empty string for a null SID or a failed conversion. The system
// allocates the text, and LocalFree has to release it.
std::string sidText(PSID sid) {
    LPWSTR text = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &text)) return {};
    std::string out = narrow(text);
    LocalFree(text);
    return out;
}

// The user of this process's token (a buffer that holds the SID).
std::vector<unsigned char> tokenUser() {
    HANDLE token = nullptr;
    std::vector<unsigned char> buffer;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return buffer;
    DWORD size = 0;
    // This first call is expected to fail; it only reports how many bytes are needed, because the
    // SID has no fixed length.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        buffer.clear();
    CloseHandle(token);
    return buffer;
}

// The result points into the token buffer, so the vector must outlive it and must not be resized
// meanwhile. An empty buffer, the sign of a failed query, gives null.
PSID userSid(std::vector<unsigned char>& token) {
    return token.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(token.data())->User.Sid;
}

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) {
    return IsWellKnownSid(sid, type) != FALSE;
}

// Whether the access list lets anyone but the owner, the user, the system and the
// administrators write to the file: the counterpart of the group's and others' write bits.
bool othersMayWrite(PSID owner, PACL dacl) {
    if (!dacl) return true; // no list: everyone may do everything
    std::vector<unsigned char> token = tokenUser();
    const PSID user = userSid(token);
    // WRITE_DAC and WRITE_OWNER count as writing because whoever holds them can grant himself the
    // rest.
    constexpr ACCESS_MASK kWriting =
        FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        const auto* header = static_cast<ACE_HEADER*>(ace);
        // Only entries that allow are weighed. Inherit-only entries apply to future children of a
        // folder, not to the object itself.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if ((allowed->Mask & kWriting) == 0) continue;
        // SidStart is merely the first four bytes of the SID, which runs on behind the structure,
        // so its address serves as the pointer to the whole.
        PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if ((owner && EqualSid(sid, owner)) || (user && EqualSid(sid, user)) ||
            isWellKnown(sid, WinLocalSystemSid) || isWellKnown(sid, WinBuiltinAdministratorsSid))
            continue;
        return true;
    }
    return false;
}

// The facts of an open handle; `security` when the owner and access list can be read.
int factsOf(HANDLE h, FileFacts& facts) {
    // Starting from fresh facts means that a pipe or console leaves with success and default
    // values, and nothing from an earlier call remains.
    facts = FileFacts{};
    const DWORD type = GetFileType(h);
    if (type != FILE_TYPE_DISK) return 0; // a console, the null device, a pipe
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return failed();
    facts.device = info.dwVolumeSerialNumber;
    // The index identifies a file only together with the volume serial number above, hence both
    // are kept.
    facts.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.links = info.nNumberOfLinks;
    const DWORD attributes = info.dwFileAttributes;
    // A junction carries the folder attribute as well, so the link test comes first and the three
    // kinds exclude each other. The attribute describes the link itself when the handle was opened
    // without following it.
    facts.symlink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    facts.directory = !facts.symlink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.regular = !facts.symlink && !facts.directory;
    // The mode is composed from the facts at hand: a plain file gets 0444 | 0200 = 0644, a folder
    // 0755, and a file that others may write to 0666.
    facts.permissions = 0444;
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) facts.permissions |= 0200;
    if (facts.directory) facts.permissions |= 0111;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The owner and the list point into the descriptor, which is why it is freed last. If the
    // query fails, as on a handle without READ_CONTROL, the owner keeps its default and the other
    // facts still count as success.
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        &owner, nullptr, &dacl, nullptr, &descriptor) == ERROR_SUCCESS) {
        facts.owner = sidText(owner);
        if (othersMayWrite(owner, dacl)) facts.permissions |= 022;
        LocalFree(descriptor);
    }
    return 0;
}

// A security descriptor that gives the running user alone full access (the counterpart of
// mode 0600), the user its owner.
class OwnerOnly {
  public:
    OwnerOnly() : token_(tokenUser()) {
        const PSID user = userSid(token_);
        // On an early return ready_ stays false and attributes() gives null, which CreateFileW
        // takes as a request for the default security.
        if (!user) return;
        // The entry structure already includes the first four bytes of the SID, so the sum is
        // slightly generous: 8 + 12 + 28 = 48 bytes for a typical 28-byte user SID.
        const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user);
        acl_.resize(size);
        auto* acl = reinterpret_cast<PACL>(acl_.data());
        // The steps build on each other, since the entry needs an initialised list and the setters
        // an initialised descriptor. SE_DACL_PROTECTED keeps the folder's inheritable entries from
        // being added to the list.
        if (!InitializeAcl(acl, size, ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, user) ||
            !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorOwner(&descriptor_, user, FALSE) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            return;
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        ready_ = true;
    }
    // The structure points to the descriptor, and that to the list and the user's SID, all held by
    // this object. It must therefore stay alive and in place until the creating call has returned.
    SECURITY_ATTRIBUTES* attributes() { return ready_ ? &attributes_ : nullptr; }

  private:
    // Kept as a member because the descriptor stores only a pointer to the SID inside it.
    std::vector<unsigned char> token_;
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ready_ = false;
};

// Opens what lies at the path for its facts only, also a folder.
HANDLE openForFacts(const std::string& path, bool followLinks) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder;
    // FILE_FLAG_OPEN_REPARSE_POINT gives the link itself in place of its target.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE h = CreateFileW(widePath(path).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll,
                           nullptr, OPEN_EXISTING, flags, nullptr);
    // Someone may be allowed to see a file's attributes but not its security data. The second try
    // gives up READ_CONTROL, and factsOf() then does without owner and access list.
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        h = CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                        OPEN_EXISTING, flags, nullptr);
    return h;
}

// The lock is taken on one byte far beyond any measurement file: Windows locks forbid reads
// and writes of the bytes they cover, POSIX locks only other locks.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;

// Renames with POSIX semantics (also over a file that is open, as NTFS allows since
// Windows 10); false when the system cannot.
bool renameOverOpen(const std::wstring& from, const std::wstring& to, DWORD& error) {
    constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2;
    // DELETE is the right that a rename needs on the source. The flags make this work for folders
    // too, and make a link be renamed itself, not its target.
    HANDLE h = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // True means that the outcome is final and stands in `error`. A source that cannot be opened
    // is such a case, so the caller does not try its other ways.
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return true;
    }
    // The first call counts the terminating zero and the second does not: for "C:\a.txt" they
    // return 9 and 8. The resize below then drops the spare character.
    DWORD fullLength = GetFullPathNameW(to.c_str(), 0, nullptr, nullptr);
    std::wstring full(fullLength, L'\0');
    fullLength = GetFullPathNameW(to.c_str(), fullLength, full.data(), nullptr);
    full.resize(fullLength);
    // FILE_RENAME_INFO already contains one character of the name, so the zero-filled buffer keeps
    // a terminator behind it.
    const std::size_t size = sizeof(FILE_RENAME_INFO) + full.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(size, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    const DWORD flags = kReplaceIfExists | kPosixSemantics;
    std::memcpy(buffer.data(), &flags, sizeof flags); // the flags share the first field
    info->RootDirectory = nullptr;
    // Counted in bytes, not characters: 8 characters are 16.
    info->FileNameLength = static_cast<DWORD>(full.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, full.data(), full.size() * sizeof(wchar_t));
    const bool done =
        SetFileInformationByHandle(h, kRenameInfoEx, info, static_cast<DWORD>(size)) != FALSE;
    error = done ? ERROR_SUCCESS : GetLastError();
    CloseHandle(h);
    if (done) return true;
    // These four codes say that the system or file system does not know the request, so another
    // way is worth trying. Others, such as a refused access, are real answers and are passed on.
    return error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
           error != ERROR_INVALID_FUNCTION && error != ERROR_CALL_NOT_IMPLEMENTED;
}

} // namespace

int openFile(const std::string& path, const OpenRequest& request, FileHandle& file) {
    // These rights are asked for in each mode, so that factsOfFile() and stampOfFile() can query a
    // handle opened for writing only.
    DWORD access = READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    switch (request.access) {
    case Access::Read:
        access |= GENERIC_READ;
        break;
    case Access::ReadWrite:
        access |= GENERIC_READ | GENERIC_WRITE;
        break;
    case Access::Write:
        access |= GENERIC_WRITE;
        break;
    case Access::Append:
        // With FILE_APPEND_DATA but not FILE_WRITE_DATA the system puts each write at the current
        // end of the file, whatever offset is given. GENERIC_WRITE would include the latter, so
        // the attribute right is added singly for setFilePermissions().
        access |= FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES;
        break;
    }
    const DWORD disposition = request.creation == Creation::New            ? CREATE_NEW
                              : request.creation == Creation::OpenOrCreate ? OPEN_ALWAYS
                                                                           : OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    // A link at the name is then opened itself, so that the check further down can see it and
    // answer ELOOP.
    if (request.noFollow || request.creation == Creation::New)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    // Declared outside the choice below because CreateFileW still reads from it. It is used for
    // modes without group or other bits: 0600 & 077 is 0, while 0644 & 077 is 044 and leaves the
    // default security. For a file that already exists, Windows ignores the descriptor.
    OwnerOnly ownerOnly;
    SECURITY_ATTRIBUTES* security =
        request.creation != Creation::Existing && (request.permissions & 077) == 0
            ? ownerOnly.attributes()
            : nullptr;
    HANDLE h = CreateFileW(widePath(path).c_str(), access, kShareAll, security, disposition, flags,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed();
    if (flags & FILE_FLAG_OPEN_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            CloseHandle(h);
            return ELOOP;
        }
    }
    // The attribute is set after opening because access is checked at that moment: this handle can
    // go on writing, while later opens for writing are refused.
    if (request.creation == Creation::New && (request.permissions & 0200) == 0) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
        SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
    }
    file.value = reinterpret_cast<std::intptr_t>(h);
    return 0;
}

int closeFile(FileHandle& file) {
    if (!file.isOpen()) return 0;
    const BOOL closed = CloseHandle(handleOf(file));
    // The handle counts as closed even if CloseHandle failed, so a second call does nothing and
    // cannot hit a handle value that the system has since given out again.
    file.value = -1;
    return closed ? 0 : failed();
}

int readAt(FileHandle file, void* buffer, std::size_t n, std::uint64_t offset, std::size_t& got) {
    OVERLAPPED o = at(offset);
    DWORD read = 0;
    got = 0;
    if (!ReadFile(handleOf(file), buffer, chunk(n), &read, &o)) {
        const DWORD error = GetLastError();
        // Reading at or past the end is a success with `got` at zero. In a file of 10 bytes, 4
        // bytes asked for at offset 8 give 2, and at offset 10 give 0.
        if (error == ERROR_HANDLE_EOF) return 0;
        return errnoOf(error);
    }
    got = read;
    return 0;
}

int writeAt(FileHandle file, const void* bytes, std::size_t n, std::uint64_t offset,
            std::size_t& put) {
    OVERLAPPED o = at(offset);
    DWORD written = 0;
    put = 0;
    if (!WriteFile(handleOf(file), bytes, chunk(n), &written, &o)) return failed();
    // May be less than n, at the latest when n exceeds the 1 GiB of chunk(); the caller goes on at
    // offset + put.
    put = written;
    return 0;
}

// Writes at the handle's own position, which also suits pipes and consoles. On a disk file
// readAt() and writeAt() move that position too, so mixing them with this function on one handle
// changes where it writes.
int writeNext(FileHandle file, const void* bytes, std::size_t n, std::size_t& put) {
    DWORD written = 0;
    put = 0;
    if (!WriteFile(handleOf(file), bytes, chunk(n), &written, nullptr)) return failed();
    put = written;
    return 0;
}

// Sets the end directly, without using or moving the file position, and can shorten or lengthen
// the file.
int resizeFile(FileHandle file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end)
               ? 0
               : failed();
}

// Windows flushes only through a handle with write access; one opened with Access::Read gets
// EACCES.
int syncFile(FileHandle file) {
    return FlushFileBuffers(handleOf(file)) ? 0 : failed();
}

int factsOfFile(FileHandle file, FileFacts& facts) {
    return factsOf(handleOf(file), facts);
}

int stampOfFile(FileHandle file, FileStamp& stamp) {
    FileFacts facts;
    if (const int e = factsOf(handleOf(file), facts)) return e;
    // A second query is needed because the facts carry no times, and ChangeTime, which also moves
    // when only the attributes change, comes with this class of information.
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handleOf(file), FileBasicInfo, &basic, sizeof basic))
        return failed();
    // 100-nanosecond steps since 1601; only their differences count.
    stamp = {facts.device, facts.inode, facts.size,
             static_cast<std::int64_t>(basic.LastWriteTime.QuadPart) * 100,
             static_cast<std::int64_t>(basic.ChangeTime.QuadPart) * 100};
    return 0;
}

int factsAtPath(const std::string& path, bool followLinks, FileFacts& facts) {
    HANDLE h = openForFacts(path, followLinks);
    if (h == INVALID_HANDLE_VALUE) return failed();
    const int e = factsOf(h, facts);
    CloseHandle(h);
    return e;
}

// Only the owner's write bit has an effect: 0444 sets the read-only attribute, while 0600 and 0666
// both clear it. Other attributes, such as hidden, are kept, and the access list is not touched.
int setFilePermissions(FileHandle file, unsigned permissions) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handleOf(file), FileBasicInfo, &basic, sizeof basic))
        return failed();
    DWORD attributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if ((permissions & 0200) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    // Zero would mean "leave the attributes alone". A file whose sole attribute is read-only would
    // then stay so when it is made writable.
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    FILE_BASIC_INFO change{};
    change.FileAttributes = attributes; // times left as zero: unchanged
    return SetFileInformationByHandle(handleOf(file), FileBasicInfo, &change, sizeof change)
               ? 0
               : failed();
}

// Follows the same rule as setFilePermissions(), for callers that have no open handle.
int setPathPermissions(const std::string& path, unsigned permissions) {
    const std::wstring w = widePath(path);
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return failed();
    DWORD changed = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if ((permissions & 0200) == 0) changed |= FILE_ATTRIBUTE_READONLY;
    if (changed == 0) changed = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(w.c_str(), changed) ? 0 : failed();
}

int tryLock(FileHandle file, bool exclusive, LockResult& result) {
    const HANDLE h = handleOf(file);
    OVERLAPPED o = at(kLockOffset);
    // A lock this handle holds is given up first: Windows does not convert locks.
    UnlockFileEx(h, 0, 1, 0, &o);
    // The structure is filled anew because the system may write to its internal fields during a
    // call.
    o = at(kLockOffset);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(h, flags, 0, 1, 0, &o)) {
        result = LockResult::Taken;
        return 0;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        // The lock held before was already released above, so after Busy the caller holds none,
        // not even a shared one it wanted to raise to exclusive.
        result = LockResult::Busy;
        return 0;
    }
    // File systems without locks get a result of their own and not an error, which leaves the
    // decision to the caller. On a real error `result` is left unset.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
        result = LockResult::Unsupported;
        return 0;
    }
    return errnoOf(error);
}

int renamePath(const std::string& from, const std::string& to) {
    const std::wstring wideFrom = widePath(from), wideTo = widePath(to);
    DWORD error = ERROR_SUCCESS;
    // The POSIX rename is tried first because it replaces the target in one step, even while
    // others have it open. Only when the system does not know it do the older calls below get
    // their turn.
    if (renameOverOpen(wideFrom, wideTo, error)) return error == ERROR_SUCCESS ? 0 : errnoOf(error);
    constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), kReplace)) return 0;
    error = GetLastError();
    // The way round below makes sense only if replacing an existing file was refused. A missing
    // target or a folder keeps the first error, which was saved before this call could change it.
    const DWORD there = GetFileAttributesW(wideTo.c_str());
    if (error != ERROR_ACCESS_DENIED || there == INVALID_FILE_ATTRIBUTES ||
        (there & FILE_ATTRIBUTE_DIRECTORY))
        return errnoOf(error);
    // A file that is open cannot be replaced without POSIX semantics, but it can be renamed
    // when every program shares its deletion (as this one does): the old file goes aside under
    // a name of its own, the new one takes the name, the old one is removed.
    std::wstring aside;
    // With process 4711 the first name ends in ".ersetzt-4711-0". A name already taken leads to
    // the next number, up to 100; any other failure ends the attempt and reports the error of the
    // original replacement.
    for (unsigned attempt = 0;; ++attempt) {
        aside = wideTo + L".ersetzt-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(attempt);
        if (MoveFileExW(wideTo.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) break;
        const DWORD asideError = GetLastError();
        if ((asideError != ERROR_ALREADY_EXISTS && asideError != ERROR_FILE_EXISTS) ||
            attempt >= 100)
            return errnoOf(error);
    }
    // The replace flag is left out here, so a file that has appeared under the name meanwhile is
    // not overwritten. If the move fails, the old file is put back, and the error is saved before
    // that second move.
    if (!MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        MoveFileExW(aside.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH);
        return errnoOf(error);
    }
    DeleteFileW(aside.c_str()); // gone once the last program has closed it
    return 0;
}

// Without the replace flag the system tests and renames in one step, so no other program can slip
// in between. A taken name returns 0 with `renamed` false, so callers must look at both. Moving to
// another volume is not allowed for: that is error 17, returned as 100017.
int renameIfNothingAt(const std::string& from, const std::string& to, bool& renamed) {
    renamed = false;
    if (MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        renamed = true;
        return 0;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return 0;
    return errnoOf(error);
}

// Removes files only; a folder or a read-only file is refused with EACCES.
int removePath(const std::string& path) {
    return DeleteFileW(widePath(path).c_str()) ? 0 : failed();
}

int syncFolder(const std::string&) {
    // Renames are written through (MOVEFILE_WRITE_THROUGH); NTFS keeps its folders itself.
    return 0;
}

// A name that is already taken gives EEXIST. The new folder inherits its access list from the
// parent.
int makeFolder(const std::string& folder) {
    return CreateDirectoryW(widePath(folder).c_str(), nullptr) ? 0 : failed();
}

// Removes only an empty folder; otherwise the answer is ENOTEMPTY.
int removeFolder(const std::string& folder) {
    return RemoveDirectoryW(widePath(folder).c_str()) ? 0 : failed();
}

std::string temporaryFolderBase() {
    std::wstring folder(MAX_PATH + 1, L'\0'); // the longest answer there is
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    // Zero is a failure, and a length above the buffer size is the space that would have been
    // needed; both give an empty string.
    if (length == 0 || length > folder.size()) return {};
    folder.resize(length);
    // "C:\TEMP\" ends in a separator, "C:\" must keep it.
    if (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return narrow(folder);
}

int resolvedPath(const std::string& path, std::string& resolved) {
    // Links are followed, so the handle belongs to the final target, and the system can be asked
    // for that target's name.
    HANDLE h = openForFacts(path, true);
    if (h == INVALID_HANDLE_VALUE) return failed();
    std::wstring name(32768, L'\0'); // the longest path there is
    DWORD length = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // Read before CloseHandle, which could replace it; it has a meaning only if the length is
    // zero.
    DWORD error = GetLastError();
    CloseHandle(h);
    if (length == 0 && error == ERROR_MORE_DATA) {
        // Wine cannot give long names so; the full path names the same file where no link is
        // on the way, which the caller checks.
        length = GetFullPathNameW(widePath(path).c_str(), static_cast<DWORD>(name.size()),
                                  name.data(), nullptr);
        error = GetLastError();
    }
    if (length == 0 || length >= name.size()) return errnoOf(error);
    // The UNC form is tested first because it also begins with the shorter prefix. Cutting 7
    // characters from "\\?\UNC\server\x" leaves "\server\x", and one backslash in front makes it a
    // network path again.
    name.resize(length);
    // "\\?\C:\…" is "C:\…", "\\?\UNC\server\…" is "\\server\…".
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
        name = L"\\" + name.substr(7);
    else if (name.rfind(L"\\\\?\\", 0) == 0)
        name = name.substr(4);
    resolved = narrow(name);
    return 0;
}

int folderEntries(const std::string& folder, std::vector<std::string>& names) {
    std::string pattern = folder;
    // "C:\data" becomes "C:\data\*", a path that already ends in a separator gets only the star,
    // and an empty one searches the current folder.
    if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileExW(widePath(pattern).c_str(), FindExInfoBasic, &entry,
                                   FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return failed();
    // The opening call has already delivered the first entry, so the test comes at the end. Names
    // are appended, and whatever the caller had in the vector stays.
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(narrow(name));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return 0;
}

namespace {
// Really opens the file, so the system itself weighs access list, attributes and sharing.
// OPEN_EXISTING creates nothing, and without backup semantics a folder gives false.
bool mayOpen(const std::string& path, DWORD access) {
    HANDLE h = CreateFileW(widePath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}
} // namespace

bool mayRead(const std::string& path) {
    return mayOpen(path, GENERIC_READ);
}

bool mayWrite(const std::string& path) {
    return mayOpen(path, GENERIC_WRITE);
}

bool isTerminal(int stream) {
    const DWORD which = stream == 0   ? STD_INPUT_HANDLE
                        : stream == 1 ? STD_OUTPUT_HANDLE
                                      : STD_ERROR_HANDLE;
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console, so a stream redirected to a file or pipe gives
    // false.
    return GetConsoleMode(GetStdHandle(which), &mode) != FALSE;
}

std::string executablePath() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A buffer that is too small is filled completely and its own size returned, so only a
        // smaller length proves that the path is whole. The buffer otherwise grows from 260 to
        // 520, 1040 and so on.
        if (length < name.size()) {
            name.resize(length);
            return narrow(name);
        }
        name.resize(name.size() * 2);
    }
}

std::string environmentValue(const char* name) {
    // The wide variant is used so that characters outside the system's code page survive. An unset
    // variable and an empty one look the same to callers.
    const wchar_t* value = _wgetenv(wide(name).c_str());
    return value ? narrow(value) : std::string();
}

std::string homeFolder() {
    if (std::string profile = environmentValue(kHomeVariable); !profile.empty()) return profile;
    const std::string drive = environmentValue("HOMEDRIVE"), path = environmentValue("HOMEPATH");
    // A drive without a path is not used as a home folder, and an empty result means that none is
    // known.
    return path.empty() ? std::string() : drive + path;
}

OwnerId currentUser() {
    std::vector<unsigned char> token = tokenUser();
    // The same text form as the owner in the file facts, so the two can be compared; empty if the
    // token could not be read.
    return sidText(userSid(token));
}

std::uint64_t processId() {
    return GetCurrentProcessId();
}

std::size_t nameStart(std::string_view path) {
    // A drive's colon ends the folder part even without a separator: "C:x" gives 2 and "C:\a\b"
    // gives 5. With a trailing separator the result is the length of the path, so the name is
    // empty.
    std::size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string_view::npos && separator + 1 > start) start = separator + 1;
    return start;
}

std::string folderOf(const std::string& path) {
    const std::size_t start = nameStart(path);
    // A bare name lies in the current folder.
    if (start == 0) return ".";
    const bool drive = path.size() >= 2 && path[1] == ':';
    // "C:\NAME" lies in "C:\", "\NAME" in "\", "C:NAME" in "C:".
    if ((drive && start <= 3) || start == 1) return path.substr(0, start);
    // Drops the separator as well: for "C:\a\b" the start is 5, and the first 4 characters are
    // "C:\a".
    return path.substr(0, start - 1);
}

bool isAbsolutePath(std::string_view path) {
    // "C:x" is not absolute, since it depends on the current folder of that drive; a leading
    // separator alone is enough for the line below.
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
    return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

std::vector<std::string> programArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    // The parameters are ignored because argv comes in the system's code page and can lose
    // characters; the wide command line keeps them.
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return arguments;
    // Starts at 1 to leave out the program's own name. The words lie in one block, which a single
    // LocalFree releases.
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrow(words[i]));
    LocalFree(words);
    return arguments;
}

void prepareStandardStreams() {
    // In text mode the C library would turn each line feed into two bytes on output and take
    // Ctrl-Z as the end of the input. This has to happen before the streams are first used.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The strings in this code are UTF-8, and the console would otherwise show their bytes in its
    // own code page.
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

} // namespace kal::sys
