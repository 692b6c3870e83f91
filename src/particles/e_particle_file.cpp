// Effect files: reading a parsed XML document into the catalogue and writing
// the catalogue back as the text of an effect file.
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/e_log.h"
#include "engine/e_xml.h"
#include "particles/e_particle_settings.h"
#include "platform/code_page.h"

namespace e_engine {
namespace e_particles {

namespace {

// The curves of a particle kind by their "grafik" names, in the order the
// writer emits them.
enum t_curve_part { part_min, part_max, part_curve, part_color };

// One row per grafik element. Min and max rows point at a range member and curve rows point at a
// curve member. The colour row uses neither, because colour is reached through kind.color. The
// pointer a part does not use is null and is never dereferenced.
struct s_curve_row {
  const char* name;
  t_curve_part part;
  s_grafik_range s_particle_settings::*range;
  s_grafik s_particle_settings::*curve;
};

// The writer and the reader share this table, so a curve added here is both written and read. The
// reader takes the first row whose name matches, and each min/max pair names the same range
// member.
const s_curve_row curve_rows[] = {
    {"delta_direction_min", part_min, &s_particle_settings::delta_direction, nullptr},
    {"delta_direction_max", part_max, &s_particle_settings::delta_direction, nullptr},
    {"delta_scale_min", part_min, &s_particle_settings::delta_scale, nullptr},
    {"delta_scale_max", part_max, &s_particle_settings::delta_scale, nullptr},
    {"delta_cnt_min", part_min, &s_particle_settings::delta_cnt, nullptr},
    {"delta_cnt_max", part_max, &s_particle_settings::delta_cnt, nullptr},
    {"delta_vel_linear_min", part_min, &s_particle_settings::delta_vel_linear, nullptr},
    {"delta_vel_linear_max", part_max, &s_particle_settings::delta_vel_linear, nullptr},
    {"delta_vel_radial_min", part_min, &s_particle_settings::delta_vel_radial, nullptr},
    {"delta_vel_radial_max", part_max, &s_particle_settings::delta_vel_radial, nullptr},
    {"delta_spin_min", part_min, &s_particle_settings::delta_spin, nullptr},
    {"delta_spin_max", part_max, &s_particle_settings::delta_spin, nullptr},
    {"delta_life_min", part_min, &s_particle_settings::delta_life, nullptr},
    {"delta_life_max", part_max, &s_particle_settings::delta_life, nullptr},
    {"kf_scale", part_curve, nullptr, &s_particle_settings::kf_scale},
    {"kf_vel_linear", part_curve, nullptr, &s_particle_settings::kf_vel_linear},
    {"kf_vel_radial", part_curve, nullptr, &s_particle_settings::kf_vel_radial},
    {"kf_spin", part_curve, nullptr, &s_particle_settings::kf_spin},
    {"alpha", part_curve, nullptr, &s_particle_settings::alpha},
    {"color", part_color, nullptr, nullptr},
    {"weight", part_curve, nullptr, &s_particle_settings::weight},
};

// Indexed by the area_* values, from area_point 0 to area_circle 3: the writer indexes with
// area_pos and the reader maps a name back to its index.
const char* const area_names[] = {"point", "line", "rectangle", "circle"};

// Three decimals for the values of these ranges when written.
const char three_decimals[] = "%.2f:%.3f;";

// ---- writing ----

typedef std::vector<std::pair<std::string, std::string> > t_attributes;

// A small writer of nested elements with attributes and text, two spaces per
// level. Values are written as they are: the reader decodes no entities.
class s_xml_writer {
 public:
  // Must be paired with close(name) in nesting order, because depth counts the open elements and
  // sets the indent of everything written until then.
  void open(const char* name, const t_attributes& attributes) {
    start_tag(name, attributes);
    out += ">\n";
    ++depth;
  }
  // Writes a whole element on one line and leaves depth unchanged, so a leaf sits at the indent of
  // its parent's children.
  void leaf(const char* name, const t_attributes& attributes, const std::string& text) {
    start_tag(name, attributes);
    out += '>';
    out += text;
    out += "</";
    out += name;
    out += ">\n";
  }
  // Depth drops before indenting so the end tag lines up with its start tag. For example, open at
  // depth 0 raises depth to 1, its children get two spaces, and close writes its tag with none.
  void close(const char* name) {
    --depth;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += "</";
    out += name;
    out += ">\n";
  }
  const std::string& text() const { return out; }

 private:
  void start_tag(const char* name, const t_attributes& attributes) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += '<';
    out += name;
    for (const auto& a : attributes) {
      out += ' ';
      out += a.first;
      out += "=\"";
      out += a.second;
      out += '"';
    }
  }

  std::string out;
  int depth = 0;
};

// Any nonzero value is written as "1".
const char* flag_text(int flag) { return flag ? "1" : "0"; }

// Takes the kind by non-const reference because it sets the text format of delta_cnt and
// delta_spin on the kind itself. Only min rows and curve rows carry an enabled attribute: a range
// has one switch, and the reader takes it from the min row.
void write_particle_settings(s_xml_writer& w, const std::string& name, s_particle_settings& kind) {
  w.open("particle", {{"name", name},
                      {"order_by_direction", flag_text(kind.order_by_direction)},
                      {"add_enabled", flag_text(kind.add_enabled)},
                      {"file_tex", kind.file_tex},
                      {"path_tex", kind.path_tex}});
  // The size minus one leaves out the array's terminating null.
  kind.delta_cnt.set_format(three_decimals, sizeof three_decimals - 1);
  kind.delta_spin.set_format(three_decimals, sizeof three_decimals - 1);
  for (const s_curve_row& row : curve_rows) {
    t_attributes attributes = {{"name", row.name}};
    std::string text;
    switch (row.part) {
      case part_min:
        attributes.emplace_back("enabled", flag_text((kind.*row.range).is_enabled()));
        text = (kind.*row.range).min_to_text();
        break;
      case part_max:
        text = (kind.*row.range).max_to_text();
        break;
      case part_curve:
        attributes.emplace_back("enabled", flag_text((kind.*row.curve).is_enabled()));
        text = (kind.*row.curve).to_text();
        break;
      case part_color:
        attributes.emplace_back("enabled", flag_text(kind.color.is_enabled()));
        text = kind.color.to_text();
        break;
    }
    w.leaf("grafik", attributes, text);
  }
  w.close("particle");
}

void write_emmiter_settings(s_xml_writer& w, const std::string& name, s_emmiter_settings& effect) {
  char life[64];
  // Two decimals, so 1.5 is written as "1.50".
  std::snprintf(life, sizeof life, "%.2f", static_cast<double>(effect.time_life));
  t_attributes attributes = {{"name", name}, {"time_life", life}};
  // An area_pos outside 0..3 is written with no attribute, so reading it back gives the default
  // point area.
  if (effect.area_pos >= 0 && effect.area_pos <= 3) attributes.emplace_back("area_pos", area_names[effect.area_pos]);
  attributes.emplace_back("enable_verticles", flag_text(effect.enable_verticles));
  attributes.emplace_back("to_center", flag_text(effect.to_center));
  w.open("emmiter", attributes);
  w.leaf("grafik", {{"name", "delta_pos_min"}, {"enabled", flag_text(effect.delta_pos.is_enabled())}},
         effect.delta_pos.min_to_text());
  // No enabled attribute here, matching the reader, which takes the delta_pos switch from the min
  // element only.
  w.leaf("grafik", {{"name", "delta_pos_max"}}, effect.delta_pos.max_to_text());
  // Kinds come out in the hash map's iteration order, which need not match the order of the file
  // they came from.
  for (auto& kind : effect.m_particles) write_particle_settings(w, kind.first, *kind.second);
  w.close("emmiter");
}

// Converts text in the system code page (windows-1251) into the named
// encoding; a character the encoding lacks becomes '?'. False when the
// encoding is unknown to the converter.
bool convert_from_system(const std::string& text, const std::string& encoding, std::string& out) {
  return platform::convert_text(platform::system_code_page_name, encoding.c_str(), text.data(), text.size(), 1, "?", 1,
                                out);
}

// ---- reading ----

bool is_one(const std::string& value) { return value == "1"; }

// Finds the row by the name attribute and reads the element's text into that curve; an unknown
// name is ignored. An enabled of "1" switches the curve on, and anything else leaves its switch as
// it was.
void read_particle_curve(const s_xml_node* grafik, s_particle_settings& kind, s_key_numbers& numbers) {
  std::string name = xml_get_attr_str(grafik, "name");
  const char* text = grafik->text.c_str();
  bool enabled = is_one(xml_get_attr_str(grafik, "enabled"));
  for (const s_curve_row& row : curve_rows) {
    if (name != row.name) continue;
    switch (row.part) {
      case part_min:
        if (enabled) (kind.*row.range).set_enabled(1);
        read_keys(text, (kind.*row.range).get_min(), numbers);
        break;
      case part_max:
        read_keys(text, (kind.*row.range).get_max(), numbers);
        break;
      case part_curve:
        if (enabled) (kind.*row.curve).set_enabled(1);
        read_keys(text, kind.*row.curve, numbers);
        break;
      case part_color:
        if (enabled) kind.color.set_enabled(1);
        read_color_keys(text, kind.color, numbers);
        break;
    }
    return;
  }
}

// Copies the effect's enable_verticles, so read_emmiter must read the emmiter's attributes before
// it reads its particle children.
std::unique_ptr<s_particle_settings> read_particle(const s_xml_node* element, const s_emmiter_settings& effect,
                                                   s_key_numbers& numbers) {
  std::unique_ptr<s_particle_settings> kind(new s_particle_settings);
  kind->enable_verticles = effect.enable_verticles;
  kind->file_tex = xml_get_attr_str(element, "file_tex");
  kind->path_tex = xml_get_attr_str(element, "path_tex");
  // Stored as 0 or 1 whatever the attribute spelled; only an exact "1" counts as on.
  kind->order_by_direction = is_one(xml_get_attr_str(element, "order_by_direction")) ? 1 : 0;
  kind->add_enabled = is_one(xml_get_attr_str(element, "add_enabled")) ? 1 : 0;
  for (const s_xml_node* child = xml_first_child(element); child; child = xml_next_sibling(child))
    if (child->name == "grafik") read_particle_curve(child, *kind, numbers);
  return kind;
}

std::unique_ptr<s_emmiter_settings> read_emmiter(const s_xml_node* element, s_key_numbers& numbers) {
  std::unique_ptr<s_emmiter_settings> effect(new s_emmiter_settings);
  std::string life = xml_get_attr_str(element, "time_life");
  // Without a value the effect keeps its one-second default.
  if (!life.empty()) effect->time_life = static_cast<float>(std::atof(life.c_str()));
  std::string area = xml_get_attr_str(element, "area_pos");
  // An unknown or missing name keeps the constructed area_point.
  for (int i = 0; i < 4; ++i)
    if (area == area_names[i]) {
      effect->area_pos = i;
      break;
    }
  // The two switches default differently. enable_verticles starts at 1 and only an exact "0"
  // clears it; to_center starts at 0 and only an exact "1" sets it.
  if (xml_get_attr_str(element, "enable_verticles") == "0") effect->enable_verticles = 0;
  if (is_one(xml_get_attr_str(element, "to_center"))) effect->to_center = 1;

  // Children are taken in document order. Grafik elements with other names, and elements of other
  // kinds, are skipped.
  for (const s_xml_node* child = xml_first_child(element); child; child = xml_next_sibling(child)) {
    if (child->name == "grafik") {
      std::string name = xml_get_attr_str(child, "name");
      if (name == "delta_pos_min") {
        if (is_one(xml_get_attr_str(child, "enabled"))) effect->delta_pos.set_enabled(1);
        read_keys(child->text.c_str(), effect->delta_pos.get_min(), numbers);
      } else if (name == "delta_pos_max") {
        read_keys(child->text.c_str(), effect->delta_pos.get_max(), numbers);
      }
    } else if (child->name == "particle") {
      std::string name = xml_get_attr_str(child, "name");
      // A particle without a name cannot be stored by name, so it is skipped.
      if (name.empty()) continue;
      // A later kind of the same name replaces the earlier one.
      effect->m_particles[name] = read_particle(child, *effect, numbers);
    }
  }
  return effect;
}

}  // namespace

// numbers is created on each call, so a missing key number never carries over from a document read
// earlier.
void s_particle_storage::read_xml(const ::s_xml_document* xml, s_particle_storage* storage) {
  if (!xml || !storage) return;
  // A key whose number is missing takes the number read last in the document,
  // whichever curve or effect that was.
  s_key_numbers numbers;
  // Only top-level elements are walked. Anything not named emmiter, or an emmiter without a name,
  // adds nothing.
  for (const s_xml_node* element = xml_list_front(*xml); element; element = xml_next_sibling(element)) {
    if (element->name != "emmiter") continue;
    std::string name = xml_get_attr_str(element, "name");
    if (name.empty()) continue;
    // Read outside the lock; a name already in the catalogue keeps its first definition.
    storage->insert_emmiter(name, read_emmiter(element, numbers));
  }
}

// The document is added only after it has parsed. A null path is logged as "(null)" rather than
// passing null to the format.
bool s_particle_storage::load(const char* path) {
  s_xml_document doc;
  if (!path || !xml_load_file(doc, path)) {
    write_log("> cannot read effect file: %s\n", path ? path : "(null)");
    return false;
  }
  // Even a document that adds no new effects replaces the catalogue's encoding with its own.
  add_document(doc);
  return true;
}

bool s_particle_storage::load_from_memory(const char* text, int length) {
  s_xml_document doc;
  // length is an int byte count; zero or a negative value is refused before the cast to size_t.
  if (!text || length <= 0 || !xml_load_memory(doc, text, static_cast<size_t>(length))) {
    write_log("> cannot read effect text from memory (%d bytes)\n", length);
    return false;
  }
  add_document(doc);
  return true;
}

// read_xml takes the lock once per inserted effect, and the encoding is then stored under a
// separate lock. The last document added therefore sets the encoding that save writes.
void s_particle_storage::add_document(const ::s_xml_document& doc) {
  read_xml(&doc, this);
  std::lock_guard<std::mutex> guard(m_mutex);
  m_encoding = xml_encoding_name(doc);
}

std::string s_particle_storage::save() {
  // Held for the whole walk, because a loader inserting meanwhile could rehash the map and
  // invalidate the iterator.
  std::lock_guard<std::mutex> guard(m_mutex);
  s_xml_writer w;
  for (auto& effect : m_emmiters) write_emmiter_settings(w, effect.first, *effect.second);
  // Before any load the catalogue has no encoding: write the system code page.
  std::string encoding = m_encoding.empty() ? "windows-1251" : m_encoding;
  std::string body;
  // When the converter does not know the encoding, the unconverted text is written labelled
  // windows-1251, so the declaration still names the encoding the bytes are in.
  if (!convert_from_system(w.text(), encoding, body)) {
    encoding = "windows-1251";
    body = w.text();
  }
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n" + body;
}

}  // namespace e_particles
}  // namespace e_engine
