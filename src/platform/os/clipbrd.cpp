/*
 * Holds the clipboard object, built on the first call.
 */
#include "platform/os/clipbrd.h"

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
