// Runs a command and prints the peak resident memory it reached, for whole-process memory checks:
//   peak-memory build/tall-order --frames 600   ->  the command's own output, then "peak-memory-kb: 147564"
// Exits with the command's exit code (128 + the signal when a signal ended it).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak-memory COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    pid_t child = fork();
    if (child < 0) {
        std::perror("peak-memory: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("peak-memory: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("peak-memory: wait");
        return 2;
    }
    std::printf("peak-memory-kb: %ld\n", usage.ru_maxrss); // Linux reports kilobytes
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
