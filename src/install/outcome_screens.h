// How an installation run ends on the screen: the abort screen, or the success
// screen and the offer of the product's help program.
#ifndef TAILPACK_INSTALL_OUTCOME_SCREENS_H_
#define TAILPACK_INSTALL_OUTCOME_SCREENS_H_

#include "library/catalogue.h"

void ShowAbortScreen();
void ShowSuccessScreen(const ProductEntry& product);
// Runs "HELPME.EXE" of the target directory when the user asks for it, or
// waits for a key when there is none.
void OfferHelpProgram();

#endif  // TAILPACK_INSTALL_OUTCOME_SCREENS_H_
