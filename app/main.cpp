// wattcost: the cost of the electricity a device uses, from four answers.
#include "calculator/dialogue.h"
#include "console/syncio.h"
#include "failure/outofmem.h"
#include "failure/platform.h"
#include "failure/report.h"
#include "failure/signals.h"

int main() {
  failure::registerSignalHandler();
  failure::installOutOfMemoryStop();
  failure::setUpStandardStreams();
  calculator::runDialogue();
  failure::exitOnUnhandledError();
  failure::exitOnLostOutput(console::firstWriteError());
  return 0;
}
