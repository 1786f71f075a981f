// The SIGINT flag of velmor-cli.
#include "platform/interrupt.h"

#include <csignal>
#include <signal.h>

namespace velmor {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int) { g_interrupted = 1; }

}  // namespace

void installInterruptFlag() {
  g_interrupted = 0;
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // SA_RESTART: a system call in the middle of a copy or a read must not fail because of the key.
  // SA_RESETHAND: the second Ctrl+C finds the default action again and ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

bool interruptRequested() { return g_interrupted != 0; }

}  // namespace velmor
