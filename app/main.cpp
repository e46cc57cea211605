// wattcost: the cost of the electricity a device uses, from four answers.
#include "calculator/dialogue.h"
#include "failure/outofmem.h"
#include "failure/report.h"
#include "failure/signals.h"

int main() {
  failure::registerSignalHandler();
  failure::installOutOfMemoryStop();
  calculator::runDialogue();
  failure::exitOnUnhandledError();
  return 0;
}
