/*
 * Builds an ELF core file from a process's /proc entries and the saved registers of one thread.
 * WriteDump picks the context, WriteCoreFile owns the output file, and WriteCore chooses the
 * mappings and lays them out. The finished file holds the ELF header, the program headers, the
 * notes and then page-aligned memory. Writes go to explicit offsets, so memory is copied while the
 * program headers are still being collected, and the front of the file is written last.
 */
#include "platform/crash/dump_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/procfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/crash/process_memory.h"
#include "platform/crash/registers.h"

namespace mivo::crash {
namespace {

const std::uint64_t kPageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
constexpr std::uint64_t kNoteAlignment = 4;

// A value that is already a multiple stays as it is: with step 4, both 5 and 8 give 8.
std::uint64_t RoundUp(std::uint64_t value, std::uint64_t step) {
    return (value + step - 1) / step * step;
}

template <typename Record>
std::string BytesOf(const Record& record) {
    return {reinterpret_cast<const char*>(&record), sizeof record};
}

std::string Note(Elf64_Word type, std::string content) {
    // The array size counts the closing zero, so the owner is 5 bytes long. The header must record
    // the lengths before the padding below, after which the owner takes 8 bytes in the file.
    std::string owner("CORE", sizeof "CORE");
    const Elf64_Nhdr header{static_cast<Elf64_Word>(owner.size()), static_cast<Elf64_Word>(content.size()), type};
    owner.resize(RoundUp(owner.size(), kNoteAlignment));
    content.resize(RoundUp(content.size(), kNoteAlignment));
    return BytesOf(header) + owner + content;
}

std::string ThreadNote(const CrashInfo& info) {
    elf_prstatus status{};
    status.pr_cursig = static_cast<short>(info.record.code);
    status.pr_pid = info.context.threadId;
    const user_regs_struct registers = CoreRegisters(info.context);
    // The note keeps the registers in a plain array while the source has named fields, so equal
    // size is the condition for copying the bytes across.
    static_assert(sizeof registers == sizeof status.pr_reg);
    std::memcpy(&status.pr_reg, &registers, sizeof registers);
    return Note(NT_PRSTATUS, BytesOf(status));
}

/// Tells the debugger where the program was loaded.
std::string AuxiliaryVectorNote(pid_t processId) {
    std::ostringstream content;
    content << std::ifstream(ProcPath(processId, "auxv"), std::ios::binary).rdbuf();
    return Note(NT_AUXV, content.str());
}

// Needs the mappings before WriteCore drops any, so that a debugger can also find the files whose
// unmodified memory is left out of the dump.
std::string MappedFilesNote(const std::vector<Mapping>& mappings) {
    std::uint64_t count = 0;
    std::string ranges, paths;
    for (const Mapping& mapping : mappings) {
        if (mapping.IsFile()) {
            ++count;
            // Offsets are stored in pages: byte 8192 becomes 2 when pages have 4096 bytes. Ranges
            // and paths are gathered apart because the ranges come first in the note; the n-th
            // path belongs to the n-th range.
            ranges += BytesOf(mapping.start) + BytesOf(mapping.end) + BytesOf(mapping.fileOffset / kPageSize);
            paths += mapping.path + '\0';
        }
    }
    return Note(NT_FILE, BytesOf(count) + BytesOf(kPageSize) + ranges + paths);
}

bool IsWanted(const Mapping& mapping, DumpType type, const ThreadContext& context) {
    // Finds the stack by the stack pointer and not by its name, so it works for any thread. The
    // end of a mapping is exclusive.
    const bool isStack = mapping.start <= StackPointer(context) && StackPointer(context) < mapping.end;
    return mapping.readable && mapping.modified && mapping.dumpable &&
           (type == DumpType::FullMemory || isStack || mapping.IsFile());
}

Elf64_Ehdr FileHeader(std::size_t segmentCount) {
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_CORE;
    header.e_machine = ElfMachine();
    header.e_version = EV_CURRENT;
    header.e_phoff = header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = static_cast<Elf64_Half>(segmentCount);
    return header;
}

Elf64_Phdr MemorySegment(const Mapping& mapping, std::uint64_t offset) {
    const std::uint64_t size = mapping.end - mapping.start;
    // Read permission needs no test, because IsWanted has already dropped unreadable mappings.
    const Elf64_Word rights = PF_R | (mapping.writable ? PF_W : 0) | (mapping.executable ? PF_X : 0);
    return {PT_LOAD, rights, offset, mapping.start, 0, size, size, kPageSize};
}

bool WriteAt(int file, std::string_view bytes, std::uint64_t offset) {
    // A short write counts as a failure.
    return pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == std::ssize(bytes);
}

/// Pages that are blank or unreadable stay holes in the file, so idle thread stacks cost no disk space.
bool CopyMemory(int file, const ProcessMemory& memory, const Elf64_Phdr& segment) {
    std::string page(kPageSize, '\0');
    for (std::uint64_t done = 0; done < segment.p_filesz; done += kPageSize) {
        // The read is tested first, so a page that was only partly read is neither inspected nor
        // written.
        const bool hasData = memory.Read(segment.p_vaddr + done, page) && page.find_first_not_of('\0') != page.npos;
        if (hasData && !WriteAt(file, page, segment.p_offset + done)) {
            return false;
        }
    }
    return true;
}

bool WriteCore(int file, DumpType type, const CrashInfo& info) {
    const ProcessMemory memory(info.context.processId);
    std::vector<Mapping> mappings = ListMappings(info.context.processId);
    const std::string notes =
        ThreadNote(info) + AuxiliaryVectorNote(info.context.processId) + MappedFilesNote(mappings);
    std::erase_if(mappings, [&](const Mapping& mapping) { return !IsWanted(mapping, type, info.context); });
    // Reached both when the process can't be examined and when the filter keeps nothing; no byte
    // has been written yet.
    if (!memory.IsOpen() || mappings.empty()) {
        return false;
    }

    // One header more than there are mappings, for the notes. Three mappings give 4 headers, so
    // the notes start at 64 + 4 * 56 = 288.
    const std::size_t segmentCount = mappings.size() + 1;
    const std::uint64_t notesOffset = sizeof(Elf64_Ehdr) + segmentCount * sizeof(Elf64_Phdr);
    std::string headers = BytesOf(FileHeader(segmentCount)) +
                          BytesOf(Elf64_Phdr{PT_NOTE, 0, notesOffset, 0, 0, notes.size(), 0, kNoteAlignment});
    // Mappings are whole pages, so aligning the first one keeps the later ones aligned too. Notes
    // of 1000 bytes at 288 end at 1288, and memory then starts at 4096.
    std::uint64_t end = RoundUp(notesOffset + notes.size(), kPageSize);
    for (const Mapping& mapping : mappings) {
        const Elf64_Phdr segment = MemorySegment(mapping, end);
        if (!CopyMemory(file, memory, segment)) {
            return false;
        }
        headers += BytesOf(segment);
        end += segment.p_filesz;
    }
    // Skipped pages at the end of the last segment were never written, so the file has to be
    // extended to the full length that the headers promise.
    return WriteAt(file, headers + notes, 0) && ftruncate(file, static_cast<off_t>(end)) == 0;
}

/// Not inlined, so that its variables don't share a frame with getcontext(), which counts as returning twice.
[[gnu::noinline]] bool WriteCoreFile(const std::filesystem::path& path, DumpType type, const CrashInfo& info) {
    // Truncating matters for the holes: pages that CopyMemory skips read as zeros only if no old
    // content remains. A symbolic link at the path makes the open fail.
    const os::FileDescriptor file(
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file) {
        return false;
    }
    const bool written = WriteCore(file.Get(), type, info);
    if (!written) {
        unlink(path.c_str());
    }
    return written;
}

} // namespace

bool WriteDump(const std::filesystem::path& path, DumpType type, const CrashInfo* info) {
    // Captured here because this function's frame stays alive until the dump is written. Without
    // `info` the record is all zeros, so the core names no signal.
    ucontext_t here{};
    getcontext(&here);
    return WriteCoreFile(path, type, info ? *info : CrashInfo{{}, MakeContext(here)});
}

} // namespace mivo::crash
