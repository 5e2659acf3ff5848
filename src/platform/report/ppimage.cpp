// Pictures of banded reports: read by gdk-pixbuf as their declared type, handed to the
// page in PNG form (what the PDF writer draws).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

#include "platform/report/ppreport.h"

namespace {

struct Liberta {
  void operator()(GdkPixbufLoader* l) const {
    gdk_pixbuf_loader_close(l, nullptr);
    g_object_unref(l);
  }
};

// gdk-pixbuf's loader for a picture type; "" for the bytes' own type, nullptr for none.
const char* Carregador(const std::string& tipo, bool& conhecido) {
  conhecido = true;
  if (tipo.empty()) return "";
  if (tipo == "Bitmap") return "bmp";
  if (tipo == "GIF") return "gif";
  if (tipo == "Icon") return "ico";
  if (tipo == "JPEG") return "jpeg";
  if (tipo == "PNG") return "png";
  conhecido = false;
  return nullptr;
}

}  // namespace

bool DecodeReportPicture(const std::string& bytes, const std::string& graphicType, std::string& png,
                         int& width, int& height) {
  png.clear();
  width = height = 0;
  bool conhecido = false;
  const char* nome = Carregador(graphicType, conhecido);
  if (!conhecido || bytes.empty()) return false;
  GError* erro = nullptr;
  std::unique_ptr<GdkPixbufLoader, Liberta> loader(*nome ? gdk_pixbuf_loader_new_with_type(nome, &erro)
                                                         : gdk_pixbuf_loader_new());
  if (!loader) {
    if (erro) g_error_free(erro);
    return false;
  }
  const auto* dados = reinterpret_cast<const guchar*>(bytes.data());
  if (!gdk_pixbuf_loader_write(loader.get(), dados, bytes.size(), &erro) ||
      !gdk_pixbuf_loader_close(loader.get(), &erro)) {
    if (erro) g_error_free(erro);
    return false;
  }
  GdkPixbuf* pix = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pix == nullptr) return false;
  gchar* buf = nullptr;
  gsize tamanho = 0;
  if (!gdk_pixbuf_save_to_buffer(pix, &buf, &tamanho, "png", &erro, nullptr)) {
    if (erro) g_error_free(erro);
    return false;
  }
  png.assign(buf, tamanho);
  g_free(buf);
  width = gdk_pixbuf_get_width(pix);
  height = gdk_pixbuf_get_height(pix);
  return true;
}
