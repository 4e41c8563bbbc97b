/* Runs a command once and prints its wall time and its CPU time (user and
 * system) in seconds, and its peak resident memory in kilobytes. Being small,
 * it keeps the memory of the process that starts it out of the figure.
 *
 * With -r RUNS first, it reads its whole standard input and runs the command
 * that many times, one run after another, each fed that input through a pipe
 * of its own; the times are then the sums over the runs and the memory the
 * largest of them. */
#define _DEFAULT_SOURCE
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static char* input;
static size_t input_length;

static int read_input(void) {
  size_t capacity = 0;
  for (;;) {
    if (input_length == capacity) {
      capacity = capacity == 0 ? 1 << 16 : capacity * 2;
      input = realloc(input, capacity);
      if (input == NULL)
        return -1;
    }
    ssize_t got =
        read(STDIN_FILENO, input + input_length, capacity - input_length);
    if (got < 0)
      return -1;
    if (got == 0)
      return 0;
    input_length += (size_t)got;
  }
}

/* Writes the input into the pipe; a command that stops reading early only
 * leaves the rest unread. */
static void feed(int pipe_end) {
  size_t done = 0;
  while (done < input_length) {
    ssize_t wrote = write(pipe_end, input + done, input_length - done);
    if (wrote <= 0)
      break;
    done += (size_t)wrote;
  }
  close(pipe_end);
}

/* Runs the command once, fed the input when piped; returns its wait status,
 * or -1. */
static int run(char** command, int piped, struct rusage* usage) {
  int ends[2];
  if (piped && pipe(ends) != 0) {
    perror("pipe");
    return -1;
  }
  pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return -1;
  }
  if (child == 0) {
    if (piped) {
      signal(SIGPIPE, SIG_DFL);
      dup2(ends[0], STDIN_FILENO);
      close(ends[0]);
      close(ends[1]);
    }
    execvp(command[0], command);
    perror(command[0]);
    _exit(127);
  }
  if (piped) {
    close(ends[0]);
    feed(ends[1]);
  }
  int status;
  if (wait4(child, &status, 0, usage) != child) {
    perror("wait4");
    return -1;
  }
  return status;
}

int main(int argc, char** argv) {
  long runs = 1;
  int piped = 0;
  char** command = argv + 1;
  if (argc > 3 && strcmp(argv[1], "-r") == 0) {
    runs = atol(argv[2]);
    piped = 1;
    command = argv + 3;
  }
  if (*command == NULL || runs < 1) {
    fprintf(stderr, "usage: measure [-r runs] command [argument...]\n");
    return 2;
  }
  if (piped) {
    if (read_input() != 0) {
      perror("standard input");
      return 2;
    }
    /* A run that ends before reading all of its input must not end this. */
    signal(SIGPIPE, SIG_IGN);
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  double cpu = 0;
  long peak = 0;
  int status = 0;
  for (long i = 0; i < runs; ++i) {
    struct rusage usage;
    status = run(command, piped, &usage);
    if (status == -1)
      return 2;
    cpu += (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (usage.ru_maxrss > peak)
      peak = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      break;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds =
      (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
  fprintf(stderr, "%.9f %.6f %ld\n", seconds, cpu, peak);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
