/*
 * Reads the product catalogue into the install state and ends the program when the read fails. A
 * return therefore always leaves at least one product followed by the "EXIT" entry.
 */
#include "install/load_catalogue.h"

#include "console/console.h"
#include "install/error_report.h"
#include "install/state.h"
#include "library/catalogue.h"

void LoadCatalogue() {
  CatalogueRead read = ReadCatalogue(g_state.catalogue, &g_state.product_count);
  if (read == CatalogueRead::kDamagedMember) {
    DrawBackdrop();
    ErrorLine line1 = ErrorLineOf("Error:  file ", TextOf(g_state.own_path), " is damaged.  Check your disk");
    // ShowFatalError does not return, so the check below runs only for the other results.
    ShowFatalError(TextOf(line1), TextOf("and run INSTALL to try again."));
  }
  if (read == CatalogueRead::kNoProducts) {
    DrawBackdrop();
    ErrorLine line1 = ErrorLineOf("Crucial files are missing from the directory ", TextOf(g_state.source_directory), ".");
    ShowFatalError(TextOf(line1), TextOf("You will need a new copy of this product."));
  }
}
