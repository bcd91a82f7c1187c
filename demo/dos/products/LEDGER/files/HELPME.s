# Ledger Pro's help program for MS-DOS, in place of the shell script of the same name
# that the host demo installs. Assembled into a flat image loaded at offset 100h: MS-DOS
# runs a file without an MZ header as such an image, whatever its extension.
        .code16
        .text
        .globl  start
start:
        movb    $0x09, %ah              # write the text up to "$"
        movw    $text, %dx
        int     $0x21
        movb    $0x00, %ah              # wait for a key
        int     $0x16
        movw    $0x4C00, %ax            # end with return code 0
        int     $0x21

text:
        .ascii  "\r\n"
        .ascii  "  Ledger Pro - first steps\r\n"
        .ascii  "\r\n"
        .ascii  "  1. Start Ledger Pro with the command LEDGER.\r\n"
        .ascii  "  2. Open the accounts in ACCOUNTS.DAT and enter the opening balances.\r\n"
        .ascii  "  3. Press F1 at any time for help on the current screen.\r\n"
        .ascii  "\r\n"
        .ascii  "  Press any key to return to the installer...$"
