// wattcost: the cost of the electricity a device uses, from four answers.
#include "calculator/dialogue.h"
#include "console/syncio.h"
#include "failure/outofmem.h"
#include "failure/report.h"
#include "failure/signals.h"

int main() {
  failure::registerSignalHandler();
  failure::installOutOfMemoryStop();
  console::useBlockingStreams();
  calculator::runDialogue();
  failure::exitOnUnhandledError();
  failure::exitOnLostOutput(console::firstWriteError());
  return 0;
}
