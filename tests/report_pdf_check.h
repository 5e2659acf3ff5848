#pragma once
// What a reader sees of a PDF: its text (poppler's pdftotext, in layout) and where its
// glyphs lie. The glyph check reads poppler's SVG rendering (pdftocairo -svg): every glyph
// is drawn under the clip of its item's box, so the ink of each glyph must lie inside the
// clip rectangles around it; a glyph that crosses them is cut on paper.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace report_pdf {

inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The text of the PDF as pdftotext lays it out; pages end with a form feed.
inline std::string Text(const std::string& pdf) {
  return Run("pdftotext -layout " + Quote(pdf) + " - 2>/dev/null");
}

inline int Pages(const std::string& pdf) {
  const std::string t = Run("pdfinfo " + Quote(pdf) + " 2>/dev/null");
  std::smatch m;
  static const std::regex re("Pages:\\s+(\\d+)");
  return std::regex_search(t, m, re) ? std::stoi(m[1]) : 0;
}

// The lines of a text with their runs of blanks made one, trimmed, empty ones left out.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::string s;
    for (char c : l) {
      if (c == '\f') continue;
      if (c == ' ' && (s.empty() || s.back() == ' ')) continue;
      s += c;
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (!s.empty()) v.push_back(s);
  }
  return v;
}

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  bool Empty() const { return x0 > x1; }
  void Add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
};

struct Glyphs {
  int pages = 0;
  int count = 0;                     // glyphs with ink
  std::vector<std::string> outside;  // "page 1 glyph at x,y: ink a..b outside box c..d"
};

// The bounding box of an SVG path's points (control points included: never smaller).
inline Box PathBox(const std::string& d) {
  Box b;
  std::vector<double> v;
  const char* p = d.c_str();
  while (*p) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
      char* fim = nullptr;
      v.push_back(std::strtod(p, &fim));
      p = fim;
    } else {
      ++p;
    }
  }
  for (size_t i = 0; i + 1 < v.size(); i += 2) b.Add(v[i], v[i + 1]);
  return b;
}

inline std::string Attr(const std::string& tag, const std::string& name) {
  const std::string chave = " " + name + "=\"";
  const size_t i = tag.find(chave);
  if (i == std::string::npos) return "";
  const size_t de = i + chave.size(), ate = tag.find('"', de);
  return tag.substr(de, ate - de);
}

// Every glyph of the PDF against the clip rectangles around it (tolerance in points). The
// PDF keeps an item's clip only where its drawing reaches past it, so a glyph under no clip
// was drawn inside its box.
inline Glyphs CheckGlyphs(const std::string& pdf, double tolerance = 0.3) {
  Glyphs g;
  const std::filesystem::path svg = std::filesystem::path(pdf).string() + ".check.svg";
  Run("pdftocairo -svg " + Quote(pdf) + " " + Quote(svg.string()) + " 2>/dev/null");
  std::ifstream in(svg);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string s = ss.str();
  std::filesystem::remove(svg);
  std::map<std::string, Box> simbolos, recortes;
  std::vector<Box> pilha;  // the clip of each open group (empty box: none)
  std::string simbolo, recorte;
  for (size_t de = s.find('<'); de != std::string::npos; de = s.find('<', de + 1)) {
    const size_t ate = s.find('>', de);
    if (ate == std::string::npos) break;
    const std::string t = s.substr(de, ate - de + 1);
    if (t.rfind("<symbol", 0) == 0) {
      simbolo = Attr(t, "id");
    } else if (t.rfind("</symbol", 0) == 0) {
      simbolo.clear();
    } else if (t.rfind("<clipPath", 0) == 0) {
      recorte = Attr(t, "id");
    } else if (t.rfind("</clipPath", 0) == 0) {
      recorte.clear();
    } else if (t.rfind("<path", 0) == 0 || t.rfind("<rect", 0) == 0) {
      Box b;
      if (t.rfind("<rect", 0) == 0) {
        const double x = std::stod(Attr(t, "x")), y = std::stod(Attr(t, "y"));
        b.Add(x, y);
        b.Add(x + std::stod(Attr(t, "width")), y + std::stod(Attr(t, "height")));
      } else {
        b = PathBox(Attr(t, "d"));
      }
      if (!simbolo.empty()) simbolos[simbolo] = b;
      if (!recorte.empty()) recortes[recorte] = b;
    } else if (t.rfind("<page>", 0) == 0 || t.rfind("<page ", 0) == 0) {
      ++g.pages;
    } else if ((t.rfind("<g ", 0) == 0 || t == "<g>") && t[t.size() - 2] != '/') {
      Box b;
      const std::string c = Attr(t, "clip-path");
      if (c.size() > 6) b = recortes[c.substr(5, c.size() - 6)];  // url(#id)
      pilha.push_back(b);
    } else if (t.rfind("</g", 0) == 0) {
      if (!pilha.empty()) pilha.pop_back();
    } else if (t.rfind("<use", 0) == 0) {
      std::string ref = Attr(t, "xlink:href");
      if (ref.empty() || ref[0] != '#') continue;
      auto sb = simbolos.find(ref.substr(1));
      if (sb == simbolos.end() || sb->second.Empty()) continue;  // a blank
      const double x = std::stod(Attr(t, "x")), y = std::stod(Attr(t, "y"));
      Box tinta;
      tinta.Add(x + sb->second.x0, y + sb->second.y0);
      tinta.Add(x + sb->second.x1, y + sb->second.y1);
      ++g.count;
      Box area;
      bool recortado = false;
      for (const Box& b : pilha) {
        if (b.Empty()) continue;
        if (!recortado) {
          area = b;
          recortado = true;
        } else {
          area.x0 = std::max(area.x0, b.x0);
          area.y0 = std::max(area.y0, b.y0);
          area.x1 = std::min(area.x1, b.x1);
          area.y1 = std::min(area.y1, b.y1);
        }
      }
      if (!recortado) continue;
      if (tinta.x0 < area.x0 - tolerance || tinta.x1 > area.x1 + tolerance ||
          tinta.y0 < area.y0 - tolerance || tinta.y1 > area.y1 + tolerance) {
        std::ostringstream o;
        o << "page " << std::max(g.pages, 1) << " glyph at " << x << "," << y << ": ink " << tinta.x0 << ","
          << tinta.y0 << ".." << tinta.x1 << "," << tinta.y1 << " outside box " << area.x0 << "," << area.y0
          << ".." << area.x1 << "," << area.y1;
        g.outside.push_back(o.str());
      }
    }
  }
  if (g.pages == 0 && !s.empty()) g.pages = 1;  // one page has no page set
  return g;
}

// The first few faults of a check, for a test's message.
inline std::string Faults(const Glyphs& g) {
  std::string s = std::to_string(g.outside.size()) + " of " + std::to_string(g.count) + " glyphs outside:\n";
  for (size_t i = 0; i < g.outside.size() && i < 12; ++i) s += "  " + g.outside[i] + "\n";
  return s;
}

}  // namespace report_pdf
