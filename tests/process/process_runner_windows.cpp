// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "process/process_runner.h"

#include "support/fixtures.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <thread>

namespace kaltest {

namespace {

// Starts a child from a single command line with inherited file handles for its streams, and
// suspends, resumes or terminates it through its process handle. The object owns that handle from
// the constructor until reap, which takes the exit code, closes the handle and collects the output
// files; the destructor acts only when reap has not run. Waiting, killing at a time and killing in
// a chosen state all finish through reap, so just one of them may be called per object.
std::atomic<int> outputCounter{0};

// What TerminateProcess leaves as the exit code of a killed process.
constexpr UINT kKilledExitCode = 137;

void sleepUntil(Clock::time_point at) {
    const auto left = at - Clock::now();
    if (left > Clock::duration::zero()) std::this_thread::sleep_for(left);
}

std::wstring wide(const std::string& utf8) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    // Otherwise the first call yields the length needed and the second fills the string.
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument as CommandLineToArgvW reads it back: quoted, with backslashes before a quote
// doubled.
std::wstring quoted(const std::wstring& arg) {
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows whether they need doubling. One
        // backslash before a quote becomes three, two for itself and one to escape the quote; one
        // before a letter stays single.
        q.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    // Trailing backslashes stand before the closing quote and are doubled too, or the last would
    // escape it and the argument would run on into the next.
    q.append(backslashes * 2, L'\\');
    return q + L"\"";
}

HANDLE inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    // The TRUE marks the handle as inheritable; without it the child could not use it as a
    // standard stream.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE h =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    &sa, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a standard stream");
    return h;
}

using ProcessCall = LONG(NTAPI*)(HANDLE);

// Looks the function up by name at run time; the result is null when ntdll does not export it,
// which killWhen checks.
ProcessCall ntdllCall(const char* name) {
    return reinterpret_cast<ProcessCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

} // namespace

KaloviraProcess::KaloviraProcess(const std::vector<std::string>& args,
                                 const std::filesystem::path& outputDir, const std::string& program,
                                 const std::filesystem::path& cwd) {
    const int n = outputCounter++;
    outPath_ = outputDir / ("proc" + std::to_string(n) + ".out");
    errPath_ = outputDir / ("proc" + std::to_string(n) + ".err");

    // CreateProcessW gets no separate application name below, so it takes the program from this
    // first quoted part, which also becomes the child's argv[0].
    std::wstring commandLine = quoted(wide(program));
    for (const std::string& a : args)
        commandLine += L" " + quoted(wide(a));

    HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out =
        inheritable(std::filesystem::absolute(outPath_).wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err =
        inheritable(std::filesystem::absolute(errPath_).wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION info{};
    const std::wstring folder = cwd.empty() ? std::wstring() : cwd.wstring();
    started_ = Clock::now();
    // Without a console: the streams are files, and under Wine the console made for a process
    // without a window outlives the process when it is killed, keeping ctest's pipe open.
    const BOOL created =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                       nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    // Read before the handles are closed, since those calls may overwrite the last error.
    const DWORD error = GetLastError();
    // The child has its own inherited copies; without closing these, the parent would keep the
    // output files open.
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    if (!created) throw std::runtime_error("cannot start kalovira: error " + std::to_string(error));
    CloseHandle(info.hThread);
    process_ = info.hProcess;
}

KaloviraProcess::~KaloviraProcess() {
    if (!process_) return;
    TerminateProcess(process_, kKilledExitCode);
    // TerminateProcess only begins the end of the process, so the handle is closed after the
    // process is really gone.
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
}

Finished KaloviraProcess::reap(bool killed) {
    Finished f;
    f.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    DWORD code = 0;
    // Callers must have seen the process end first; for a running one this would yield
    // STILL_ACTIVE instead of an exit code.
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    if (killed)
        f.signal = 9;
    else
        f.exitCode = static_cast<int>(code);
    f.out = readFile(outPath_);
    f.err = readFile(errPath_);
    // With an error code, a file that cannot be deleted does not throw and the result is still
    // returned.
    std::error_code ec;
    std::filesystem::remove(outPath_, ec);
    std::filesystem::remove(errPath_, ec);
    return f;
}

Finished KaloviraProcess::killAt(Clock::time_point at) {
    sleepUntil(at);
    // Fails when the process has ended already: then it was not killed.
    const bool killed = TerminateProcess(process_, kKilledExitCode) != FALSE;
    WaitForSingleObject(process_, INFINITE);
    return reap(killed);
}

Finished KaloviraProcess::wait(double timeoutSeconds) {
    const auto deadline = started_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(timeoutSeconds));
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The time left is negative once the deadline has passed. Cast to DWORD, -5 would become a
    // wait of 4294967291 ms, so it is raised to 0, which just polls.
    if (WaitForSingleObject(process_, static_cast<DWORD>(std::max<long long>(0, left.count()))) ==
        WAIT_OBJECT_0)
        return reap(false);
    Finished f = killAt(Clock::now());
    f.timedOut = true;
    return f;
}

bool KaloviraProcess::killWhen(const std::function<bool()>& caught, int maxPauseMicros,
                               unsigned pauseSeed, double timeoutSeconds) {
    // Static, so the lookup happens on the first call and later calls reuse the result.
    static const ProcessCall suspend = ntdllCall("NtSuspendProcess");
    static const ProcessCall resume = ntdllCall("NtResumeProcess");
    if (!suspend || !resume) throw std::runtime_error("NtSuspendProcess is missing");
    const auto deadline = started_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(timeoutSeconds));
    std::mt19937 rng(pauseSeed);
    std::uniform_int_distribution<int> pause(0, maxPauseMicros);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        suspend(process_);
        // A timeout of 0 asks without waiting. A suspended process is not signalled, only an ended
        // one, so this tells the two apart.
        if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) { // ended before the stop
            reap(false);
            return false;
        }
        if (caught()) {
            // Termination works on a suspended process too, so it is not resumed first and cannot
            // leave the state just seen.
            killAt(Clock::now());
            return true;
        }
        if (Clock::now() >= deadline) {
            killAt(Clock::now());
            return false;
        }
        resume(process_);
    }
}

} // namespace kaltest
