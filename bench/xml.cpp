// Parses the same XML files with the engine's reader and with expat, each
// building a comparable tree (names, attribute maps, text), the two taking
// turns on each file, and prints for every file the median throughput of each
// and their ratio, then the same over all files.
//   bench_xml [file.xml ...]   (without files: a generated set of documents)
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/e_xml.h"

namespace {

struct s_input {
  std::string name;
  std::string bytes;
};

// Documents shaped like the game's own: a catalogue, a font, an object file
// (UTF-8 with Cyrillic text, so the reader converts) and an atlas.
std::vector<s_input> generated_inputs() {
  std::vector<s_input> out;
  std::string s = "<?xml version=\"1.0\"?>\r\n<game w=\"1024\" h=\"768\" name=\"demo\">\r\n<resource_sections>\r\n";
  for (int i = 0; i < 200; ++i) {
    s += "  <section>section_" + std::to_string(i) + "\r\n";
    for (int j = 0; j < 10; ++j)
      s += "    <image cols=\"2\" rows=\"1\">img\\scene_" + std::to_string(i) + "\\item_" + std::to_string(j) + ".jpg</image>\r\n";
    s += "    <sound volume=\"80\">sound\\s" + std::to_string(i) + ".ogg</sound>\r\n  </section>\r\n";
  }
  out.push_back({"catalogue (ascii)", s + "</resource_sections>\r\n</game>\r\n"});

  s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<font img=\"main.tga\" cnt=\"4096\" ascent=\"12\" descent=\"3\" leading=\"2\">\n";
  for (int i = 0; i < 4096; ++i)
    s += "\t<g r=\"" + std::to_string(i % 64 * 16) + "," + std::to_string(i / 64 * 16) + ",16,16\" w=\"9\" _o=\"0\" o_=\"1\" code=\"" +
         std::to_string(32 + i) + "\"/>\n";
  out.push_back({"font (utf-8, ascii)", s + "</font>\n"});

  s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<s_obj rect=\"0,0,0,768,1024,0,1024,768\">\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x8e\n";
  for (int i = 0; i < 2000; ++i)
    s += "  <o_button img=\"menu\\b.tga\" pos=\"" + std::to_string(i) +
         ",40\" text=\"\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x8f \xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0\">"
         "\xd0\xba\xd0\xbd\xd0\xbe\xd0\xbf\xd0\xba\xd0\xb0_" + std::to_string(i) +
         "<o_text font=\"main\">\xd0\xa2\xd0\xb5\xd0\xba\xd1\x81\xd1\x82</o_text></o_button>\n";
  out.push_back({"objects (utf-8, cyrillic)", s + "</s_obj>\n"});

  s = "<a cnt=\"1\"><atlas_set w=\"2048\" h=\"2048\" cnt=\"1\"><atlas bmp=\"atlas_0.tga\" cnt=\"3000\">";
  for (int i = 0; i < 3000; ++i)
    s += "<tex img=\"img\\t" + std::to_string(i) + ".tga\" atl=\"" + std::to_string(i * 7 % 2048) + ",0,32,32\" name=\"t" +
         std::to_string(i) + "\"/>";
  out.push_back({"atlas (no declaration)", s + "</atlas></atlas_set></a>"});
  return out;
}

// A tree comparable to the reader's, built from expat's callbacks.
struct s_expat_node {
  std::string name;
  std::string text;
  std::unordered_map<std::string, std::string> attrs;
  size_t parent;
  bool has_child;
};
struct s_expat_tree {
  std::vector<s_expat_node> nodes;
  std::vector<size_t> open;
};

void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char** attrs) {
  auto* tree = static_cast<s_expat_tree*>(user);
  size_t parent = tree->open.empty() ? size_t(-1) : tree->open.back();
  if (parent != size_t(-1)) tree->nodes[parent].has_child = true;
  tree->nodes.push_back({name, {}, {}, parent, false});
  for (; attrs[0]; attrs += 2) tree->nodes.back().attrs[attrs[0]] = attrs[1];
  tree->open.push_back(tree->nodes.size() - 1);
}

void XMLCALL on_end(void* user, const XML_Char*) { static_cast<s_expat_tree*>(user)->open.pop_back(); }

void XMLCALL on_text(void* user, const XML_Char* s, int length) {
  auto* tree = static_cast<s_expat_tree*>(user);
  if (tree->open.empty()) return;
  s_expat_node& node = tree->nodes[tree->open.back()];
  if (node.has_child) return;
  for (int i = 0; i < length; ++i)
    if (s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') node.text += s[i];
}

size_t parse_expat(const std::string& bytes) {
  s_expat_tree tree;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &tree);
  XML_SetElementHandler(parser, on_start, on_end);
  XML_SetCharacterDataHandler(parser, on_text);
  if (XML_Parse(parser, bytes.data(), int(bytes.size()), 1) == XML_STATUS_ERROR)
    std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
  XML_ParserFree(parser);
  return tree.nodes.size();
}

size_t parse_reader(const std::string& bytes) {
  s_xml_document doc;
  xml_load_memory(doc, bytes.data(), bytes.size());
  return doc.elements().size();
}

// Median seconds of one pass of each parser over the bytes, the parsers taking
// turns so that both see the same load on the machine.
void median_seconds(const std::string& bytes, int rounds, double* reader_s, double* expat_s) {
  auto time = [](auto parse, const std::string& in) {
    auto start = std::chrono::steady_clock::now();
    parse(in);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> a, b;
  for (int r = 0; r < rounds; ++r) {
    a.push_back(time(parse_reader, bytes));
    b.push_back(time(parse_expat, bytes));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  *reader_s = a[a.size() / 2];
  *expat_s = b[b.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<s_input> inputs;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    inputs.push_back({argv[i], std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  if (inputs.empty()) inputs = generated_inputs();

  std::printf("%-28s %9s %9s %9s %9s %8s\n", "file", "bytes", "elements", "reader", "expat", "reader /");
  std::printf("%-28s %9s %9s %9s %9s %8s\n", "", "", "", "MB/s", "MB/s", "expat");
  double all_reader = 0, all_expat = 0, all_bytes = 0;
  for (const s_input& in : inputs) {
    const size_t ours = parse_reader(in.bytes), theirs = parse_expat(in.bytes);
    if (ours != theirs) std::printf("%s: reader %zu elements, expat %zu\n", in.name.c_str(), ours, theirs);
    // Enough rounds for about 100 MB per parser, and at least 15.
    const int rounds = std::max(15, int(100e6 / double(in.bytes.size())));
    double reader_s = 0, expat_s = 0;
    median_seconds(in.bytes, rounds, &reader_s, &expat_s);
    const double mb = double(in.bytes.size()) / 1e6;
    std::printf("%-28s %9zu %9zu %9.1f %9.1f %8.2f\n", in.name.c_str(), in.bytes.size(), ours, mb / reader_s,
                mb / expat_s, expat_s / reader_s);
    all_reader += reader_s;
    all_expat += expat_s;
    all_bytes += mb;
  }
  std::printf("%-28s %9.0f %9s %9.1f %9.1f %8.2f\n", "all files", all_bytes * 1e6, "", all_bytes / all_reader,
              all_bytes / all_expat, all_expat / all_reader);
  return 0;
}
