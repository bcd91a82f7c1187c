// The product menu: the numbered catalogue with an arrow to move and confirm.
#ifndef TAILPACK_INSTALL_MENU_H_
#define TAILPACK_INSTALL_MENU_H_

// Leaves the confirmed entry in the install state's choice. The "~" key ends
// the program from here with the makers' notice.
void SelectProduct();

#endif  // TAILPACK_INSTALL_MENU_H_
