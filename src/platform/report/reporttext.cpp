/*
 * Measures, wraps, cuts and draws report text with Pango, through one font map and context shared
 * by the whole process. Text from callers is first made valid UTF-8, then set in a fresh layout by
 * NovoLayout, and the logical width of such layouts decides where a line breaks, what is cut and
 * where it is drawn. Drawing and measuring use the same layouts, so a line that was found to fit
 * keeps that width on the page. The shared engine and the line height cache have no lock, so calls
 * must not overlap between threads.
 */
#include "platform/report/reporttext.h"

#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "platform/core/utf8.h"
#include "platform/report/quickrpt.h"

namespace {

// One font map and one context for the whole process, at 96 pixels to the inch, without
// hinting or rounding: what is measured is what a PDF draws.
struct Motor {
  PangoFontMap* mapa = nullptr;
  PangoContext* contexto = nullptr;
};

Motor* motor_ = nullptr;

// Runs at process exit, registered by Pango() when it builds the engine. The context goes first
// because it was created from the map.
void Libera() {
  if (motor_ == nullptr) return;
  g_object_unref(motor_->contexto);
  // Shutdown drops the map's cached fonts even if something still holds a reference to the map,
  // which the unref alone would not do.
  pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(motor_->mapa));
  g_object_unref(motor_->mapa);
  delete motor_;
  motor_ = nullptr;
  // fontconfig is not ended (FcFini): it asserts when this process built a font cache
  // itself; its caches go with the process.
}

Motor& Pango() {
  if (motor_ != nullptr) return *motor_;
  auto* m = new Motor;
  m->mapa = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  // At 96 to the inch a 12 point font is 16 pixels high, so layout sizes come out in the same
  // pixels as the report items.
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m->mapa), kQRPixelsPerInch);
  m->contexto = pango_font_map_create_context(m->mapa);
  cairo_font_options_t* opcoes = cairo_font_options_create();
  // Hinted metrics would round each glyph's advance to whole pixels, and the error would add up
  // along a line.
  cairo_font_options_set_hint_metrics(opcoes, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(opcoes, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(m->contexto, opcoes);
  cairo_font_options_destroy(opcoes);
  pango_context_set_round_glyph_positions(m->contexto, FALSE);
  motor_ = m;
  std::atexit(Libera);
  return *m;
}

struct SoltaLayout {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using Layout = std::unique_ptr<PangoLayout, SoltaLayout>;

// A layout of valid text in the font, on one line unless a width is given.
Layout NovoLayout(const std::string& texto, const TFont& font) {
  Layout l(pango_layout_new(Pango().contexto));
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, ReportFontFamily(font.Name).c_str());
  // Pango takes sizes in 1/1024 of a point, so 10 points become 10240; a size of zero or less
  // prints as 1 point.
  pango_font_description_set_size(d, std::max(1, font.Size) * PANGO_SCALE);
  pango_font_description_set_weight(d, (font.Style & fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, (font.Style & fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(l.get(), d);
  pango_font_description_free(d);
  // These two are attributes, not part of the font description. With no range set they cover the
  // whole text; the list owns them and the layout keeps its own reference to the list.
  if (font.Style & (fsUnderline | fsStrikeOut)) {
    PangoAttrList* a = pango_attr_list_new();
    if (font.Style & fsUnderline) pango_attr_list_insert(a, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.Style & fsStrikeOut) pango_attr_list_insert(a, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(l.get(), a);
    pango_attr_list_unref(a);
  }
  pango_layout_set_text(l.get(), texto.data(), static_cast<int>(texto.size()));
  return l;
}

double Largura(PangoLayout* l) {
  PangoRectangle logico;
  // The logical rectangle, not the ink, is taken, so spaces count in the width.
  pango_layout_get_extents(l, nullptr, &logico);
  return static_cast<double>(logico.width) / PANGO_SCALE;
}

double LarguraValida(const std::string& texto, const TFont& font) {
  if (texto.empty()) return 0;
  return Largura(NovoLayout(texto, font).get());
}

std::string Junta(const std::vector<std::string>& chars, size_t de, size_t ate) {
  std::string s;
  for (size_t i = de; i < ate; ++i) s += chars[i];
  return s;
}

}  // namespace

std::string ReportFontFamily(const std::string& name) {
  // Keys are in lower case because the name is lowered before the lookup. Other names pass through
  // unchanged, and an empty one prints in the Sans face.
  static const std::map<std::string, std::string> livres = {
      {"arial", "Liberation Sans"},
      {"times new roman", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
  };
  auto it = livres.find(utf8::ToLower(name));
  if (it != livres.end()) return it->second;
  return name.empty() ? std::string("Liberation Sans") : name;
}

std::string ReportValidText(const std::string& text) {
  // With an explicit length a NUL byte counts as invalid too, so it is replaced instead of ending
  // the text early.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* v = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string s(v);
  g_free(v);
  return s;
}

double ReportTextWidth(const std::string& text, const TFont& font) {
  return LarguraValida(ReportValidText(text), font);
}

int ReportLineHeight(const TFont& font) {
  using Chave = std::tuple<std::string, int, int>;
  static std::map<Chave, int> alturas;
  // Underline and strike-out are masked out, so fonts that differ only in them share one cached
  // height.
  const Chave k{ReportFontFamily(font.Name), font.Size, font.Style & (fsBold | fsItalic)};
  if (auto it = alturas.find(k); it != alturas.end()) return it->second;
  Layout l = NovoLayout("Ág", font);
  PangoRectangle logico;
  pango_layout_get_extents(l.get(), nullptr, &logico);
  // Rounds up so that lines do not overlap: 15.2 gives 16. The small subtraction keeps a height a
  // hair above 18 at 18 instead of 19.
  const int h = std::max(1, static_cast<int>(std::ceil(static_cast<double>(logico.height) / PANGO_SCALE - 1e-6)));
  alturas[k] = h;
  return h;
}

std::vector<std::string> ReportWrapText(const std::string& text, int width, const TFont& font, bool wrap) {
  const std::string valido = ReportValidText(text);
  std::vector<std::string> saida;
  // Every line feed ends a paragraph, so "a\n\nb" gives three lines and an empty text gives one
  // empty line.
  for (size_t ini = 0;;) {
    const size_t fim = valido.find('\n', ini);
    std::string par = valido.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
    if (!par.empty() && par.back() == '\r') par.pop_back();
    if (!wrap || par.empty() || LarguraValida(par, font) <= width) {
      saida.push_back(par);
    } else {
      Layout l = NovoLayout(par, font);
      // A negative width would tell Pango not to wrap at all, hence the minimum of 1 pixel.
      pango_layout_set_width(l.get(), std::max(1, width) * PANGO_SCALE);
      pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
      for (GSList* p = pango_layout_get_lines_readonly(l.get()); p != nullptr; p = p->next) {
        const auto* linha = static_cast<const PangoLayoutLine*>(p->data);
        // Pango's line positions are byte offsets into par, so they can cut the string directly.
        // Spaces at a break belong to the line and are trimmed below.
        std::string s = par.substr(static_cast<size_t>(linha->start_index), static_cast<size_t>(linha->length));
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        saida.push_back(s);
      }
    }
    if (fim == std::string::npos) break;
    ini = fim + 1;
  }
  return saida;
}

std::string ReportFitText(const std::string& line, int width, const TFont& font, TAlignment alignment) {
  const std::string valido = ReportValidText(line);
  if (LarguraValida(valido, font) <= width) return valido;
  const std::vector<std::string> chars = utf8::Chars(valido);
  const size_t n = chars.size();
  // What is left when k characters go; the fewest k that fits (the width grows with what
  // stays, so a search by halves finds it).
  auto resto = [&](size_t k) {
    if (alignment == taRightJustify) return Junta(chars, k, n);
    // An odd count takes the extra character from the end: k = 3 drops one in front and two
    // behind.
    if (alignment == taCenter) return Junta(chars, k / 2, n - (k - k / 2));
    return Junta(chars, 0, n - k);
  };
  // The search starts at 1 because the whole line was already too wide. With 8 characters of which
  // 3 must go, it tries 4 (fits), 2 (too wide), then 3 (fits).
  size_t baixo = 1, alto = n;  // alto always fits (nothing is left)
  while (baixo < alto) {
    const size_t meio = (baixo + alto) / 2;
    if (LarguraValida(resto(meio), font) <= width)
      alto = meio;
    else
      baixo = meio + 1;
  }
  return resto(alto);
}

void DrawReportText(cairo_t* cr, const TQRPageItem& it) {
  if (it.Text.empty() || it.W <= 0 || it.H <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, it.X, it.Y, it.W, it.H);
  // Lines that run past the bottom of the box are cut here; the save and restore keep the clip
  // from reaching the next item.
  cairo_clip(cr);
  // TColor is 0x00BBGGRR; system colours print black.
  const TColor c = (it.Font.Color & ~0xFFFFFF) ? 0 : it.Font.Color;
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
  const int lh = ReportLineHeight(it.Font);
  const std::string texto = ReportValidText(it.Text);
  int n = 0;
  // The line counter also advances over empty lines, so a blank line keeps its space: at a line
  // height of 16 the third line starts 32 pixels down.
  for (size_t ini = 0;; ++n) {
    const size_t fim = texto.find('\n', ini);
    const std::string linha = texto.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
    const std::string cabe = ReportFitText(linha, it.W, it.Font, it.Alignment);
    if (!cabe.empty()) {
      Layout l = NovoLayout(cabe, it.Font);
      const double w = Largura(l.get());
      double x = it.X;
      if (it.Alignment == taRightJustify) x = it.X + it.W - w;
      if (it.Alignment == taCenter) x = it.X + (it.W - w) / 2;
      cairo_move_to(cr, x, it.Y + n * lh);
      pango_cairo_show_layout(cr, l.get());
    }
    if (fim == std::string::npos) break;
    ini = fim + 1;
  }
  cairo_restore(cr);
}
