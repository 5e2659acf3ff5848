// PDF output of a TRDprint report through cairo, in DejaVu Sans Mono at the page's
// pitch and line spacing, one cell per character.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"
#include "platform/textprinter/cairo_pdf.h"
#include "platform/textprinter/rdprint.h"

namespace {
constexpr double kPointsPerInch = 72.0;
constexpr double kMargin = 18.0;  // a quarter inch round the grid
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

double CharsPerInch(int fonte) {
  // Cell width follows from this: cpp10 gives 72 / 10 = 7.2 points a character. cpp17 has no case
  // of its own and shares the default with values outside the enum.
  switch (fonte) {
    case cpp10:
      return 10;
    case cpp12:
      return 12;
    case cpp15:
      return 15;
    case cpp20:
      return 20;
    default:
      return 17;
  }
}

double LinesPerInch(int lpp) {
  return lpp == lpp8 ? 8 : 6;
}

}  // namespace

namespace pdf {

Surface CreatePdf(const std::string& path, double width, double height) {
  // cairo returns a surface object even when creation fails, so the error shows in its status and
  // not as a null pointer.
  Surface surface(cairo_pdf_surface_create(path.c_str(), width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw EInOutError("Cannot create file \"" + path + "\"");
  return surface;
}

void FinishPdf(Context& context, Surface& surface, const std::string& path) {
  // The context holds a reference to the surface and goes first. Finishing writes out the rest of
  // the file, so the status is read only afterwards, when write errors have shown up.
  context.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw EInOutError("Cannot write file \"" + path + "\"");
}

void CheckDrawing(const Context& context, const std::string& path) {
  const cairo_status_t st = cairo_status(context.get());
  if (st != CAIRO_STATUS_SUCCESS)
    throw EInOutError("Cannot write file \"" + path + "\": the drawing failed (" +
                      cairo_status_to_string(st) + ")");
}

cairo_font_face_t* FontFaceFromFile(const std::string& path) {
  static FT_Library library = nullptr;
  // Faces stay cached for the life of the process. A failed load is not stored, so the next call
  // tries the file again.
  static std::map<std::string, cairo_font_face_t*> faces;
  if (auto it = faces.find(path); it != faces.end()) return it->second;
  if (!library && FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    return nullptr;
  }
  FT_Face ft = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &ft) != 0) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  static cairo_user_data_key_t key;
  // Ties the FreeType face to the cairo face: FT_Done_Face runs only when cairo drops its last
  // reference, since cairo goes on using the FT_Face until then.
  cairo_font_face_set_user_data(face, &key, ft, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
  faces[path] = face;
  return face;
}

}  // namespace pdf

void TRDprint::SaveToPdf(const std::string& path) const {
  // The size given here is only a start value; each page sets its own before anything is drawn on
  // it.
  pdf::Surface surface = pdf::CreatePdf(path, 595, 842);
  pdf::Context cr(cairo_create(surface.get()));
  try {
    cairo_font_face_t* face = pdf::FontFaceFromFile(kFontFile);
    if (!face) throw EInOutError("Cannot load font \"" + std::string(kFontFile) + "\"");
    cairo_set_font_face(cr.get(), face);

    // Works on a copy, so that a report without pages can get one blank page from the current
    // settings while the method stays const.
    std::vector<TRDprintPage> pages = pages_;
    if (pages.empty())
      pages.push_back(
          TRDprintPage{1, TamanhoQteLinhas, TamanhoQteColunas, TamanhoQteLPP, FonteTamanhoPadrao, {}});
    for (const TRDprintPage& page : pages) {
      std::vector<std::u32string> grid = RenderGrid(page);
      // The page grows to hold its widest row, so items beyond the set columns are not cut off.
      size_t columns = static_cast<size_t>(std::max(page.Colunas, 1));
      for (const std::u32string& row : grid) columns = std::max(columns, row.size());
      size_t lines = std::max<size_t>(grid.size(), 1);
      double cell = kPointsPerInch / CharsPerInch(page.Fonte);
      double lineHeight = kPointsPerInch / LinesPerInch(page.LPP);
      // For 80 columns and 66 lines at cpp10 and lpp6: 36 + 7.2 * 80 = 612 points wide and 36 + 12
      // * 66 = 828 points high.
      cairo_pdf_surface_set_size(surface.get(), 2 * kMargin + cell * static_cast<double>(columns),
                                 2 * kMargin + lineHeight * static_cast<double>(lines));

      // Size the font so that one advance is one cell.
      cairo_set_font_size(cr.get(), 10);
      cairo_text_extents_t ext;
      cairo_text_extents(cr.get(), "0", &ext);
      // Scales from a trial at size 10: with an advance of 6 points and a cell of 7.2, the size is
      // 10 * 7.2 / 6 = 12.
      double size = ext.x_advance > 0 ? 10 * cell / ext.x_advance : cell / 0.6;
      cairo_set_font_size(cr.get(), size);
      cairo_set_source_rgb(cr.get(), 0, 0, 0);

      for (size_t l = 0; l < grid.size(); ++l) {
        // The baseline lies 78% down the line, leaving the rest for descenders; at lpp6 the first
        // is 18 + 9.36 = 27.36.
        double baseline = kMargin + lineHeight * static_cast<double>(l) + lineHeight * 0.78;
        for (size_t c = 0; c < grid[l].size(); ++c) {
          char32_t ch = grid[l][c];
          if (ch == U' ') continue;
          std::string glyph = utf8::Encode(ch);
          if (Acentuacao == acSemAcento) glyph = utf8::RemoveAccents(glyph);
          // Each character is placed from its own column, so rounding in the advances cannot add
          // up along a row.
          cairo_move_to(cr.get(), kMargin + cell * static_cast<double>(c), baseline);
          cairo_show_text(cr.get(), glyph.c_str());
        }
      }
      // a context in error draws nothing more: the rest would be blank pages
      pdf::CheckDrawing(cr, path);
      cairo_show_page(cr.get());
    }
    pdf::CheckDrawing(cr, path);
    pdf::FinishPdf(cr, surface, path);
  } catch (...) {
    // what was written is no report
    cr.reset();
    // Context and surface are released before the removal, so that cairo no longer has the file
    // open. The error code overload keeps a failed removal from replacing the exception being
    // rethrown.
    surface.reset();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    throw;
  }
}
