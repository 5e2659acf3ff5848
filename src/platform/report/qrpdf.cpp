// The prepared pages of a report as a PDF through cairo: the sheet in the page's
// orientation, the items at their pixels (96 to the inch) inside the margins, texts drawn
// by Pango in the faces that stand for the report's fonts (reporttext.h), pictures in PNG
// form drawn stretched to their frames; a page alone as a PNG picture drawn the same way.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/sysutils.h"
#include "platform/report/quickrpt.h"
#include "platform/report/reporttext.h"
#include "platform/textprinter/cairo_pdf.h"

namespace {

constexpr double kPontosPorPixel = 72.0 / kQRPixelsPerInch;

double Pontos(int tenthsOfMm) {
  return tenthsOfMm / 254.0 * 72.0;
}

void Cor(cairo_t* cr, TColor c) {
  // TColor is 0x00BBGGRR.
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

struct Leitura {
  const std::string* dados;
  size_t pos = 0;
};

cairo_status_t LePng(void* closure, unsigned char* data, unsigned int length) {
  auto* l = static_cast<Leitura*>(closure);
  if (l->pos + length > l->dados->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, l->dados->data() + l->pos, length);
  l->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

void Imagem(cairo_t* cr, const TQRPageItem& it) {
  if (it.ImageData.size() < 8 || it.ImageData.compare(0, 4, "\x89PNG") != 0) return;
  Leitura l{&it.ImageData};
  pdf::Surface img(cairo_image_surface_create_from_png_stream(LePng, &l));
  if (cairo_surface_status(img.get()) != CAIRO_STATUS_SUCCESS) return;
  const int w = cairo_image_surface_get_width(img.get()), h = cairo_image_surface_get_height(img.get());
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, it.X, it.Y);
  cairo_scale(cr, static_cast<double>(it.W) / w, static_cast<double>(it.H) / h);
  cairo_set_source_surface(cr, img.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The items of a page, the context already at the page's top left corner in pixels.
void DrawPage(cairo_t* cr, const TQRPreparedPage& page) {
  cairo_set_line_width(cr, 1);
  for (const TQRPageItem& it : page.Items) {
    if (it.Kind == "band") {
      if (it.Color != clWhite) {
        Cor(cr, it.Color);
        cairo_rectangle(cr, it.X, it.Y, it.W, it.H);
        cairo_fill(cr);
      }
      if (it.FrameTop) {
        Cor(cr, 0);
        cairo_move_to(cr, it.X, it.Y + 0.5);
        cairo_line_to(cr, it.X + it.W, it.Y + 0.5);
        cairo_stroke(cr);
      }
    } else if (it.Kind == "image") {
      Imagem(cr, it);
    } else if (it.Kind == "shape") {
      Cor(cr, 0);
      if (it.Shape == qrsHorLine) {
        cairo_move_to(cr, it.X, it.Y + it.H / 2.0);
        cairo_line_to(cr, it.X + it.W, it.Y + it.H / 2.0);
      } else {
        cairo_rectangle(cr, it.X + 0.5, it.Y + 0.5, it.W - 1, it.H - 1);
      }
      cairo_stroke(cr);
    } else {
      DrawReportText(cr, it);
    }
  }
}

cairo_status_t Acrescenta(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void TCustomQuickRep::ExportToPdf(const std::string& path) {
  if (pages_.empty()) Prepare();
  WriteReportPdf(pages_, path);
}

void WriteReportPdf(const std::vector<TQRPreparedPage>& pages, const std::string& path) {
  const TQRPreparedPage vazia;
  const TQRPreparedPage& primeira = pages.empty() ? vazia : pages.front();
  pdf::Surface surface = pdf::CreatePdf(path, Pontos(primeira.PaperWidth), Pontos(primeira.PaperLength));
  pdf::Context cr(cairo_create(surface.get()));
  for (const TQRPreparedPage& page : pages) {
    cairo_pdf_surface_set_size(surface.get(), Pontos(page.PaperWidth), Pontos(page.PaperLength));
    cairo_save(cr.get());
    cairo_translate(cr.get(), Pontos(page.LeftMargin), Pontos(page.TopMargin));
    cairo_scale(cr.get(), kPontosPorPixel, kPontosPorPixel);
    DrawPage(cr.get(), page);
    cairo_restore(cr.get());
    cairo_show_page(cr.get());
    // A context in error draws nothing more: the rest of the file would come out blank.
    if (const cairo_status_t s = cairo_status(cr.get()); s != CAIRO_STATUS_SUCCESS) {
      cr.reset();
      surface.reset();
      std::error_code ec;
      std::filesystem::remove(path, ec);
      throw EInOutError("Cannot write file \"" + path + "\": " + cairo_status_to_string(s));
    }
  }
  pdf::FinishPdf(cr, surface, path);
}

std::string ReportPagePng(const TQRPreparedPage& page, double pixelsPerInch) {
  const double escala = pixelsPerInch / kQRPixelsPerInch;
  const auto pixels = [&](int tenthsOfMm) { return tenthsOfMm / 254.0 * pixelsPerInch; };
  const int largura = std::max(1, static_cast<int>(pixels(page.PaperWidth) + 0.5));
  const int altura = std::max(1, static_cast<int>(pixels(page.PaperLength) + 0.5));
  pdf::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, largura, altura));
  pdf::Context cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_translate(cr.get(), pixels(page.LeftMargin), pixels(page.TopMargin));
  cairo_scale(cr.get(), escala, escala);
  DrawPage(cr.get(), page);
  cairo_surface_flush(surface.get());
  std::string png;
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_write_to_png_stream(surface.get(), Acrescenta, &png) != CAIRO_STATUS_SUCCESS)
    throw EInOutError("Cannot draw the page as a picture");
  return png;
}
