#include "kel_doc_main.h"

namespace keldoc {

// The print job and the printer setup come with the printer layer; until
// then both commands do nothing.
void TFKelDocMain::A_PrintExecute() {}

void TFKelDocMain::A_PrintSetupExecute() {}

}  // namespace keldoc
