#pragma once
// The cairo plumbing that every PDF writer of the platform shares: a PDF surface on a
// file, its drawing context, font faces loaded from their files, and the final check.
#include <cairo.h>

#include <memory>
#include <string>

namespace pdf {

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using Context = std::unique_ptr<cairo_t, ContextCloser>;

// A PDF surface writing to path, first page width x height points; EInOutError
// "Cannot create file" when the file cannot be made.
Surface CreatePdf(const std::string& path, double width, double height);
// EInOutError "Cannot write file" when the context is in error: cairo stops drawing at its
// first failure (a text it cannot take, no memory), and what follows would be blank.
void CheckDrawing(const Context& context, const std::string& path);
// Ends the document (the context goes first); EInOutError "Cannot write file" on failure.
void FinishPdf(Context& context, Surface& surface, const std::string& path);
// The face of a font file, made once per file and kept for the life of the process
// (cairo caches scaled fonts that refer to it); nullptr when the file cannot be read.
// Loaded from its file rather than through fontconfig, whose caches never go away.
cairo_font_face_t* FontFaceFromFile(const std::string& path);

}  // namespace pdf
