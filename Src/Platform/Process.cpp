/*
 * Starts a child with a pipe's read end as its input and later closes the pipe and collects the
 * child without waiting.
 */
#include "Platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace Platform
{
bool IsExecutableFile(const char* path)
{
    struct stat info;
    return path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode) && ::access(path, X_OK) == 0;
}

bool StartProcessWithPipe(const char* program, TPipedProcess& out)
{
    int fds[2];
    if (!program || ::pipe(fds) != 0)
        return false;
    // Only the read end may reach the child; the write end stays with the game.
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    std::string number = std::to_string(fds[0]);
    // The child cannot know which descriptor it inherited, so the number travels as its only
    // argument after the program name.
    char* argv[] = {const_cast<char*>(program), number.data(), nullptr};
    pid_t pid = -1;
    const int result = ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ);
    ::close(fds[0]);
    // The parent's read end is closed either way: the child has its own copy by now.
    if (result != 0)
    {
        ::close(fds[1]);
        return false;
    }
    out.pid = pid;
    out.writeFd = fds[1];
    return true;
}

void ClosePipedProcess(TPipedProcess& process)
{
    if (process.writeFd >= 0)
        ::close(process.writeFd);
    // The fields are reset so that a second call does nothing.
    process.writeFd = -1;
    if (process.pid > 0)
        ::waitpid(process.pid, nullptr, WNOHANG);
    process.pid = -1;
}
} // namespace Platform
