// Child processes fed through a pipe: the external log viewer is started with posix_spawn and
// handed the number of a pipe's read end, which it inherits; the game keeps only the write end.
// Nothing waits on the child: closing the write end ends its input, and an ended child is reaped
// without blocking.
#pragma once

namespace Platform
{
struct TPipedProcess
{
    int pid = -1;
    int writeFd = -1;
};

// Whether path names a regular file the program may execute.
bool IsExecutableFile(const char* path);
// Starts `program` with one argument, the read end's descriptor number; false (nothing left
// open) when the pipe or the process cannot be made.
bool StartProcessWithPipe(const char* program, TPipedProcess& out);
// Closes the write end and reaps the child if it has already ended.
void ClosePipedProcess(TPipedProcess& process);
} // namespace Platform
