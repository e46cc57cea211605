// wattcost: the cost of the electricity a device uses, from four answers.
#include "calculator/dialogue.h"
#include "console/syncio.h"
#include "failure/outofmem.h"
#include "failure/report.h"
#include "failure/signals.h"
#include "platform/platform.h"

int main() {
  failure::registerSignalHandler();
  failure::installOutOfMemoryStop();
  platform::keepFreedMemory();
  platform::setUpStandardStreams();
  platform::useDoublePrecision();
  calculator::runDialogue();
  failure::exitOnUnhandledError();
  failure::exitOnLostOutput(console::firstWriteError());
  return 0;
}
