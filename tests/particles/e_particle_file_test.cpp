/*
 * Covers the XML side of s_particle_storage. load_from_memory and load read top-level emmiter
 * elements, their particle children and the grafik curve elements under both, and save writes the
 * catalogue back as text. Builder helpers assemble small documents, and ReadingRules runs each
 * table row against a new storage with a check lambda, so a failure names the rule it broke. The
 * later tests show that repeated loads only add new names, that unreadable input leaves the
 * catalogue unchanged, and that a save and load round trip keeps every field within the rounding
 * of the written text, along with the declared encoding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "common/test_support.h"
#include "particles/e_particle_settings.h"

using namespace e_engine::e_particles;

namespace {

// The length is passed explicitly, so the buffer need not end in a terminator; the size is
// narrowed to the int the loader takes.
bool load_text(s_particle_storage& storage, const std::string& text) {
  return storage.load_from_memory(text.data(), static_cast<int>(text.size()));
}

// The default attributes name the effect "e", which kind_of looks up when given no name.
std::string effect(const std::string& body, const std::string& attributes = "name=\"e\"") {
  return "<emmiter " + attributes + ">" + body + "</emmiter>";
}

std::string kind(const std::string& body, const std::string& attributes = "name=\"k\"") {
  return "<particle " + attributes + ">" + body + "</particle>";
}

// An empty enabled string leaves the attribute out, so rows can test a missing flag as well as a
// wrong one.
std::string grafik(const std::string& name, const std::string& enabled, const std::string& keys) {
  return "<grafik name=\"" + name + "\"" + (enabled.empty() ? "" : " enabled=\"" + enabled + "\"") + ">" +
         keys + "</grafik>";
}

size_t effect_count(const s_particle_storage& s) {
  auto lock = s.lock();
  size_t n = 0;
  for (auto pos = s.begin_emmiters(); pos != s.end_emmiters(); ++pos) ++n;
  return n;
}

// Returns null when either the effect or the kind is absent; checks dereference it only where
// their row guarantees both.
const s_particle_settings* kind_of(const s_particle_storage& s, const char* e = "e", const char* k = "k") {
  const s_emmiter_settings* fx = s.find_emmiter(e);
  return fx ? fx->find_particle(k) : nullptr;
}

float value_at(const s_grafik& curve, float t) {
  float v;
  curve.get_value(t, v);
  return v;
}

typedef std::function<void(const s_particle_storage&)> t_check;

}  // namespace

// Each row loads into a new storage, must succeed, and then runs its check, so no row sees
// another's effects or carried numbers.
TEST(EffectFile, ReadingRules) {
  struct row {
    const char* rule;
    std::string text;
    t_check check;
  } rows[] = {
      {"only top-level emmiter elements are effects",
       "<root>" + effect("", "name=\"inner\"") + "</root><other name=\"x\"/>" + effect("", "name=\"top\""),
       [](const s_particle_storage& s) {
         // The "inner" effect nested in another element and the unrelated "other" element are not
         // read, so only "top" counts.
         EXPECT_EQ(effect_count(s), 1u);
         EXPECT_NE(s.find_emmiter("top"), nullptr);
       }},
      {"nameless effects are skipped with their kinds",
       effect(kind(""), "") + effect(kind(""), "name=\"\"") + effect("", "name=\"named\""),
       [](const s_particle_storage& s) { EXPECT_EQ(effect_count(s), 1u); }},
      {"nameless kinds are skipped, their siblings read",
       effect(kind("", "") + kind("", "name=\"\"") + kind("", "name=\"q\"")),
       [](const s_particle_storage& s) {
         // Of the three kinds, those with a missing name and with an empty name are both skipped,
         // and only "q" remains.
         ASSERT_NE(s.find_emmiter("e"), nullptr);
         EXPECT_EQ(s.find_emmiter("e")->m_particles.size(), 1u);
         EXPECT_NE(kind_of(s, "e", "q"), nullptr);
       }},
      {"element names and words compare with their case",
       "<Emmiter name=\"upper\"/>" +
           effect(kind("<Grafik name=\"kf_scale\" enabled=\"1\">0:1;</Grafik>" + grafik("Kf_Scale", "1", "0:1;")),
                  "name=\"e\" area_pos=\"Circle\""),
       [](const s_particle_storage& s) {
         // "Emmiter" with a capital letter is not an effect, "Circle" is not the circle word so
         // the area stays the point, and neither "Grafik" nor "Kf_Scale" fills kf_scale, which
         // stays disabled with no keys.
         EXPECT_EQ(s.find_emmiter("upper"), nullptr);
         EXPECT_EQ(s.find_emmiter("e")->area_pos, area_point);
         EXPECT_FALSE(kind_of(s)->kf_scale.is_enabled());
         EXPECT_TRUE(kind_of(s)->kf_scale.keys().empty());
       }},
      {"area words",
       effect("", "name=\"a0\" area_pos=\"point\"") + effect("", "name=\"a1\" area_pos=\"line\"") +
           effect("", "name=\"a2\" area_pos=\"rectangle\"") + effect("", "name=\"a3\" area_pos=\"circle\""),
       [](const s_particle_storage& s) {
         // The words point, line, rectangle and circle map in that order to 0 to 3, the values of
         // the area constants.
         for (int i = 0; i < 4; ++i) EXPECT_EQ(s.find_emmiter("a" + std::to_string(i))->area_pos, i);
       }},
      {"flag texts: only \"0\" clears, only \"1\" sets",
       effect(kind("", "name=\"k\" order_by_direction=\"true\" add_enabled=\"1\"") +
                  kind("", "name=\"j\" order_by_direction=\"1\" add_enabled=\"yes\""),
              "name=\"e\" enable_verticles=\"false\" to_center=\"true\"") +
           effect(kind(""), "name=\"f\" enable_verticles=\"0\" to_center=\"1\""),
       [](const s_particle_storage& s) {
         // enable_verticles is cleared only by "0", so "false" leaves it at 1. to_center,
         // order_by_direction and add_enabled are set only by "1", so "true" and "yes" give 0,
         // even though a kind made in code starts with add_enabled at 1.
         const s_emmiter_settings* e = s.find_emmiter("e");
         const s_emmiter_settings* f = s.find_emmiter("f");
         EXPECT_EQ(e->enable_verticles, 1);
         EXPECT_EQ(e->to_center, 0);
         EXPECT_EQ(f->enable_verticles, 0);
         EXPECT_EQ(f->to_center, 1);
         EXPECT_EQ(kind_of(s, "f")->enable_verticles, 0) << "the effect's flag is copied into its kinds";
         EXPECT_EQ(kind_of(s)->order_by_direction, 0);
         EXPECT_EQ(kind_of(s)->add_enabled, 1);
         EXPECT_EQ(kind_of(s, "e", "j")->order_by_direction, 1);
         EXPECT_EQ(kind_of(s, "e", "j")->add_enabled, 0);
       }},
      {"a curve's enabled must be exactly \"1\"; keys are read either way",
       effect(kind(grafik("alpha", "true", "0:7;") + grafik("weight", "1", "0:2;"))),
       [](const s_particle_storage& s) {
         // "true" does not enable alpha, yet its key 0:7 is still read, so the value at time 0 is
         // 7.
         EXPECT_FALSE(kind_of(s)->alpha.is_enabled());
         EXPECT_EQ(value_at(kind_of(s)->alpha, 0.0f), 7.0f);
         EXPECT_TRUE(kind_of(s)->weight.is_enabled());
       }},
      {"a range's flag comes from its _min element only",
       effect(kind(grafik("delta_scale_max", "1", "0:3;") + grafik("delta_spin_min", "1", ""))),
       [](const s_particle_storage& s) {
         // The enabled="1" on delta_scale_max is ignored, so delta_scale stays disabled while its
         // max curve still gets the key. delta_spin_min with empty text enables the range without
         // adding any min keys.
         EXPECT_FALSE(kind_of(s)->delta_scale.is_enabled());
         EXPECT_EQ(value_at(kind_of(s)->delta_scale.get_max(), 0.0f), 3.0f);
         EXPECT_TRUE(kind_of(s)->delta_spin.is_enabled());
         EXPECT_TRUE(kind_of(s)->delta_spin.get_min().keys().empty());
       }},
      {"grafik names fill their own curves, other names and elements are ignored",
       effect(grafik("delta_pos_min", "1", "0:20;") + grafik("delta_pos_max", "", "0:100;") +
              grafik("kf_scale", "1", "0:9;") + "<other/>" +
              kind(grafik("delta_pos_min", "1", "0:5;") + grafik("color", "1", "0:(255,0,128);") +
                   grafik("delta_life_min", "1", "0:0.5;") + grafik("delta_life_max", "", "0:0.75;") +
                   grafik("nothing", "1", "0:1;") + "<other name=\"kf_spin\" enabled=\"1\">0:1;</other>")),
       [](const s_particle_storage& s) {
         // At effect level only delta_pos_min and delta_pos_max are read. The effect's kf_scale
         // does not reach the kind, and the kind's own delta_pos_min leaves the effect's min at
         // 20. Inside the kind, "nothing" and the non-grafik "other" element leave kf_spin
         // disabled.
         const s_emmiter_settings* e = s.find_emmiter("e");
         EXPECT_TRUE(e->delta_pos.is_enabled());
         EXPECT_EQ(value_at(e->delta_pos.get_min(), 0.0f), 20.0f);
         EXPECT_EQ(value_at(e->delta_pos.get_max(), 0.0f), 100.0f);
         const s_particle_settings* k = kind_of(s);
         EXPECT_TRUE(k->color.is_enabled());
         s_color_value c;
         k->color.get_value(0.0f, c);
         EXPECT_EQ(c.red, 255.0f);
         EXPECT_EQ(c.green, 0.0f);
         EXPECT_EQ(c.blue, 128.0f);
         EXPECT_TRUE(k->delta_life.is_enabled());
         EXPECT_FLOAT_EQ(value_at(k->delta_life.get_max(), 0.0f), 0.75f);
         EXPECT_FALSE(k->kf_spin.is_enabled());
         EXPECT_FALSE(k->kf_scale.is_enabled());
       }},
      {"a missing number takes the one read last in the document, across curves and effects",
       effect(kind(grafik("kf_scale", "1", "0.5:3;") + grafik("alpha", "1", ":;") +
                   grafik("color", "1", "0:(10,20,30);"))) +
           effect(kind(grafik("weight", "1", "0.25:;") + grafik("color", "1", "1:(,,);")), "name=\"f\""),
       [](const s_particle_storage& s) {
         // Worked trace: kf_scale reads 0.5 and 3, so alpha's ":;" becomes 0.5:3. In effect "f",
         // weight "0.25:;" still takes 3 from the first effect rather than a colour channel, and
         // "1:(,,)" takes 10, 20 and 30 from the earlier colour, so plain numbers and colour
         // channels are carried separately.
         const s_grafik::t_keys& alpha = kind_of(s)->alpha.keys();
         ASSERT_EQ(alpha.size(), 1u);
         EXPECT_EQ(alpha.begin()->first, 0.5f);
         EXPECT_EQ(alpha.begin()->second, 3.0f);
         const s_grafik::t_keys& weight = kind_of(s, "f")->weight.keys();
         ASSERT_EQ(weight.size(), 1u);
         EXPECT_EQ(weight.begin()->first, 0.25f);
         EXPECT_EQ(weight.begin()->second, 3.0f);
         s_color_value c;
         kind_of(s, "f")->color.get_value(1.0f, c);
         EXPECT_EQ(c.red, 10.0f);
         EXPECT_EQ(c.green, 20.0f);
         EXPECT_EQ(c.blue, 30.0f);
       }},
      {"duplicate effects keep the first, duplicate kinds the last, duplicate curves merge",
       effect(kind("", "name=\"k\" file_tex=\"first\"") + kind(grafik("kf_scale", "", "0:1;0.5:2;") +
                                                               grafik("kf_scale", "1", "0.5:9;1:4;"),
                                                           "name=\"k\" file_tex=\"second\""),
              "name=\"e\" time_life=\"2\"") +
           effect("", "name=\"e\" time_life=\"7\""),
       [](const s_particle_storage& s) {
         // The second "e" is dropped, keeping time_life 2. The second "k" replaces the first and
         // brings file_tex "second". Its two kf_scale elements merge into keys at 0, 0.5 and 1,
         // where 0.5 keeps the first element's value of 2, and the second element's flag enables
         // the curve.
         EXPECT_EQ(s.find_emmiter("e")->time_life, 2.0f);
         const s_particle_settings* k = kind_of(s);
         EXPECT_EQ(k->file_tex, "second");
         EXPECT_TRUE(k->kf_scale.is_enabled());
         EXPECT_EQ(k->kf_scale.keys().size(), 3u);
         EXPECT_EQ(value_at(k->kf_scale, 0.5f), 2.0f);
       }},
      {"a missing life or area takes one second and the point",
       effect("", "name=\"e\"") + effect("", "name=\"f\" time_life=\"\" area_pos=\"square\"") +
           effect("", "name=\"g\" time_life=\"2.5\""),
       [](const s_particle_storage& s) {
         // An empty time_life falls back to 1 just like a missing one, and the unknown word
         // "square" falls back to the point.
         EXPECT_EQ(s.find_emmiter("e")->time_life, 1.0f);
         EXPECT_EQ(s.find_emmiter("e")->area_pos, area_point);
         EXPECT_EQ(s.find_emmiter("f")->time_life, 1.0f);
         EXPECT_EQ(s.find_emmiter("f")->area_pos, area_point);
         EXPECT_EQ(s.find_emmiter("g")->time_life, 2.5f);
       }},
      {"image name is file_tex followed by path_tex",
       effect(kind("", "name=\"k\" file_tex=\"spark\" path_tex=\".tga\"")),
       [](const s_particle_storage& s) {
         // image_name joins file_tex and path_tex with no separator, and loading records the names
         // without loading an image.
         EXPECT_EQ(kind_of(s)->image_name(), "spark.tga");
         EXPECT_EQ(kind_of(s)->p_image, nullptr);
       }},
  };
  for (const row& r : rows) {
    // Labels every failure inside the check with the row's rule text.
    SCOPED_TRACE(r.rule);
    s_particle_storage storage;
    ASSERT_TRUE(load_text(storage, r.text));
    r.check(storage);
  }
}

// The first load wins for a repeated name: "a" keeps time_life 3 while "b" is still added.
TEST(EffectFile, LaterFilesAddOnlyNewNames) {
  s_particle_storage storage;
  ASSERT_TRUE(load_text(storage, effect("", "name=\"a\" time_life=\"3\"")));
  ASSERT_TRUE(load_text(storage, effect("", "name=\"a\" time_life=\"5\"") + effect("", "name=\"b\"")));
  EXPECT_EQ(effect_count(storage), 2u);
  EXPECT_EQ(storage.find_emmiter("a")->time_life, 3.0f);
}

TEST(EffectFile, UnreadableInputFailsAndChangesNothing) {
  s_particle_storage storage;
  // The XML declaration is accepted, and its encoding is remembered for later saves.
  ASSERT_TRUE(load_text(storage, "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + effect("", "name=\"a\"")));
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "empty.xml", "");
  // An empty file, a missing file, a null path, an empty buffer, a null buffer and a negative
  // length must all return false, and the count and encoding checked below show that none of them
  // changed the catalogue.
  EXPECT_FALSE(storage.load((dir + "empty.xml").c_str()));
  EXPECT_FALSE(storage.load((dir + "missing.xml").c_str()));
  EXPECT_FALSE(storage.load(nullptr));
  EXPECT_FALSE(storage.load_from_memory("", 0));
  EXPECT_FALSE(storage.load_from_memory(nullptr, 5));
  EXPECT_FALSE(storage.load_from_memory("<x/>", -1));
  EXPECT_EQ(effect_count(storage), 1u);
  EXPECT_EQ(storage.get_encoding(), "utf-8");

  test_support::write_file(dir + "fx.xml", effect("", "name=\"b\""));
  // A valid file still loads after those failures and adds its effect to the one already there.
  EXPECT_TRUE(storage.load((dir + "fx.xml").c_str()));
  EXPECT_EQ(effect_count(storage), 2u);
}

namespace {

// Keys equal within the rounding of the written text.
void expect_same_keys(const s_grafik& a, const s_grafik& b, float tolerance, const std::string& what) {
  // The time tolerance of 0.0051 covers the half step of a two-decimal rounding; the value
  // tolerance is set by the caller for each curve.
  ASSERT_EQ(a.keys().size(), b.keys().size()) << what;
  auto pb = b.keys().begin();
  for (const auto& ka : a.keys()) {
    EXPECT_NEAR(ka.first, pb->first, 0.0051f) << what;
    EXPECT_NEAR(ka.second, pb->second, tolerance) << what;
    ++pb;
  }
}

void expect_same_range(const s_grafik_range& a, const s_grafik_range& b, float tolerance, const std::string& what) {
  EXPECT_EQ(a.is_enabled(), b.is_enabled()) << what;
  expect_same_keys(a.get_min(), b.get_min(), tolerance, what + " min");
  expect_same_keys(a.get_max(), b.get_max(), tolerance, what + " max");
}

void expect_same_curve(const s_grafik& a, const s_grafik& b, const std::string& what) {
  EXPECT_EQ(a.is_enabled(), b.is_enabled()) << what;
  expect_same_keys(a, b, 0.0051f, what);
}

// Walks a under its lock and looks up each of its effects and kinds by name in b; together with
// the equal counts, this means both sides hold the same names.
void expect_same_catalogue(const s_particle_storage& a, const s_particle_storage& b) {
  EXPECT_EQ(effect_count(a), effect_count(b));
  auto lock = a.lock();
  for (auto pos = a.begin_emmiters(); pos != a.end_emmiters(); ++pos) {
    SCOPED_TRACE(pos->first);
    const s_emmiter_settings& ea = *pos->second;
    const s_emmiter_settings* eb = b.find_emmiter(pos->first);
    ASSERT_NE(eb, nullptr);
    EXPECT_NEAR(ea.time_life, eb->time_life, 0.0051f);
    EXPECT_EQ(ea.area_pos, eb->area_pos);
    EXPECT_EQ(ea.to_center, eb->to_center);
    EXPECT_EQ(ea.enable_verticles, eb->enable_verticles);
    expect_same_range(ea.delta_pos, eb->delta_pos, 0.0051f, "delta_pos");
    EXPECT_EQ(ea.m_particles.size(), eb->m_particles.size());
    for (auto kp = ea.begin_particles(); kp != ea.end_particles(); ++kp) {
      SCOPED_TRACE(kp->first);
      const s_particle_settings& ka = *kp->second;
      const s_particle_settings* kb = eb->find_particle(kp->first);
      ASSERT_NE(kb, nullptr);
      EXPECT_EQ(ka.file_tex, kb->file_tex);
      EXPECT_EQ(ka.path_tex, kb->path_tex);
      EXPECT_EQ(ka.order_by_direction, kb->order_by_direction);
      EXPECT_EQ(ka.add_enabled, kb->add_enabled);
      EXPECT_EQ(ka.enable_verticles, kb->enable_verticles);
      expect_same_range(ka.delta_direction, kb->delta_direction, 0.0051f, "delta_direction");
      expect_same_range(ka.delta_scale, kb->delta_scale, 0.0051f, "delta_scale");
      // delta_cnt and delta_spin use a tenfold tighter tolerance, matching the three decimals that
      // the saved-text check shows for counts.
      expect_same_range(ka.delta_cnt, kb->delta_cnt, 0.00051f, "delta_cnt");
      expect_same_range(ka.delta_vel_linear, kb->delta_vel_linear, 0.0051f, "delta_vel_linear");
      expect_same_range(ka.delta_vel_radial, kb->delta_vel_radial, 0.0051f, "delta_vel_radial");
      expect_same_range(ka.delta_spin, kb->delta_spin, 0.00051f, "delta_spin");
      expect_same_range(ka.delta_life, kb->delta_life, 0.0051f, "delta_life");
      expect_same_curve(ka.kf_scale, kb->kf_scale, "kf_scale");
      expect_same_curve(ka.kf_vel_linear, kb->kf_vel_linear, "kf_vel_linear");
      expect_same_curve(ka.kf_vel_radial, kb->kf_vel_radial, "kf_vel_radial");
      expect_same_curve(ka.kf_spin, kb->kf_spin, "kf_spin");
      expect_same_curve(ka.alpha, kb->alpha, "alpha");
      expect_same_curve(ka.weight, kb->weight, "weight");
      EXPECT_EQ(ka.color.is_enabled(), kb->color.is_enabled());
      // Colour keys are compared by their written text, so both sides must round each channel to
      // the same two decimals.
      EXPECT_EQ(ka.color.to_text(), kb->color.to_text());
    }
  }
}

// A rich document: a trailing backslash in file_tex just before the closing quote, a curve
// explicitly disabled, a curve with no enabled attribute, the kind "smoke" with no curves, and an
// effect "empty" with no children at all.
const char* const rich_file =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<emmiter name=\"fire\" time_life=\"1.257\" area_pos=\"circle\" to_center=\"1\">\n"
    "  <grafik name=\"delta_pos_min\" enabled=\"1\">0:10;1:20.333;</grafik>\n"
    "  <grafik name=\"delta_pos_max\">0:30;</grafik>\n"
    "  <particle name=\"flame\" file_tex=\"img\\fx\\\" path_tex=\"flame.tga\" add_enabled=\"1\">\n"
    "    <grafik name=\"delta_direction_min\" enabled=\"1\">0:-1.5;</grafik>\n"
    "    <grafik name=\"delta_direction_max\">0:1.5;</grafik>\n"
    "    <grafik name=\"delta_cnt_min\" enabled=\"1\">0:0.125;0.5:0.3333;</grafik>\n"
    "    <grafik name=\"delta_cnt_max\">0:0.25;</grafik>\n"
    "    <grafik name=\"delta_spin_min\" enabled=\"1\">0:-0.0125;</grafik>\n"
    "    <grafik name=\"delta_spin_max\">0:0.0125;</grafik>\n"
    "    <grafik name=\"delta_life_min\" enabled=\"1\">0:0.5;</grafik>\n"
    "    <grafik name=\"delta_life_max\">0:0.75;</grafik>\n"
    "    <grafik name=\"delta_vel_linear_min\" enabled=\"1\">0:1;</grafik>\n"
    "    <grafik name=\"delta_vel_linear_max\">0:2;</grafik>\n"
    "    <grafik name=\"kf_scale\" enabled=\"1\">0:1;0.333:1.5;1:0;</grafik>\n"
    "    <grafik name=\"kf_vel_linear\" enabled=\"0\">0:1;</grafik>\n"
    "    <grafik name=\"alpha\" enabled=\"1\">0:255;1:0;</grafik>\n"
    "    <grafik name=\"color\" enabled=\"1\">0:(255,128,64);1:(10.5,20.25,30.126);</grafik>\n"
    "    <grafik name=\"weight\">0:0.5;</grafik>\n"
    "  </particle>\n"
    "  <particle name=\"smoke\" order_by_direction=\"1\"/>\n"
    "</emmiter>\n"
    "<emmiter name=\"empty\" time_life=\"0.5\" area_pos=\"line\" enable_verticles=\"0\"/>\n";

}  // namespace

TEST(EffectFile, SaveThenLoadGivesEqualEffects) {
  s_particle_storage original;
  ASSERT_TRUE(load_text(original, rich_file));
  ASSERT_EQ(effect_count(original), 2u);
  // save returns the whole document as a string, which the copy reloads.
  std::string saved = original.save();
  s_particle_storage copy;
  ASSERT_TRUE(load_text(copy, saved));
  expect_same_catalogue(original, copy);

  // The written declaration must start the text and keep the encoding read from the source.
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u);
  // time_life 1.257 is written with two decimals as 1.26.
  EXPECT_NE(saved.find("time_life=\"1.26\""), std::string::npos);
  EXPECT_NE(saved.find(">0.00:0.125;0.50:0.333;<"), std::string::npos) << "counts keep three decimals";
  // Colour channels are rounded to two decimals, so 30.126 becomes 30.13.
  EXPECT_NE(saved.find(">0.00:(255.00,128.00,64.00);1.00:(10.50,20.25,30.13);<"), std::string::npos);
  EXPECT_NE(saved.find("<grafik name=\"kf_spin\" enabled=\"0\"></grafik>"), std::string::npos)
      << "a curve without keys is an element with empty text";
  // The trailing backslash of file_tex is written back unchanged.
  EXPECT_NE(saved.find("file_tex=\"img\\fx\\\""), std::string::npos);
  // The effect without kinds holds its two area elements only.
  size_t empty = saved.find("name=\"empty\"");
  ASSERT_NE(empty, std::string::npos);
  // Cuts the text from the "empty" effect's name to its closing tag. Even without kinds or curves
  // in the source, the effect writes its delta_pos_min and delta_pos_max elements.
  std::string rest = saved.substr(empty, saved.find("</emmiter>", empty) - empty);
  EXPECT_EQ(rest.find("particle"), std::string::npos);
  EXPECT_NE(rest.find("delta_pos_min"), std::string::npos);
  EXPECT_NE(rest.find("delta_pos_max"), std::string::npos);

  // Saving is a fixed point after one round.
  s_particle_storage again;
  // The copy already holds rounded values, so saving and loading it again must compare equal to it
  // under the same tolerances.
  ASSERT_TRUE(load_text(again, copy.save()));
  expect_same_catalogue(copy, again);
}

TEST(EffectFile, SaveWritesTheLoadedEncoding) {
  s_particle_storage empty;
  // With nothing loaded, save writes only the declaration, using the default encoding shown here.
  EXPECT_EQ(empty.save(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n");

  // "огонь" in UTF-8: stored in the system code page, written back as UTF-8.
  const std::string name = "\xD0\xBE\xD0\xB3\xD0\xBE\xD0\xBD\xD1\x8C";
  s_particle_storage storage;
  // The name arrives in UTF-8 and is found only under its single-byte form, so names are converted
  // when loaded.
  ASSERT_TRUE(load_text(storage, "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + effect("", "name=\"" + name + "\"")));
  EXPECT_NE(storage.find_emmiter("\xEE\xE3\xEE\xED\xFC"), nullptr);
  std::string saved = storage.save();
  // The declaration repeats utf-8, and the name is converted back into its UTF-8 bytes on the way
  // out.
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  EXPECT_NE(saved.find("name=\"" + name + "\""), std::string::npos);
  s_particle_storage copy;
  ASSERT_TRUE(load_text(copy, saved));
  // Reloading the saved text finds the name under the same stored form again.
  EXPECT_NE(copy.find_emmiter("\xEE\xE3\xEE\xED\xFC"), nullptr);
}
