"""Makes the game's generated data from the recipes under data/recipes/.

  main.py list  --recipes DIR                   outputs of every recipe module, for the build
  main.py make  --recipes DIR --out GAME [--module NAME] --font-gen PATH --ogg-enc PATH
                                                one module, or every module in a process of its own
  main.py lang  SOURCE OUT                      a UTF-8 language source as the game's UTF-16 file
  main.py verify --recipes DIR --game GAME --lang DIR --font-gen PATH --ogg-enc PATH
                                                makes everything again and compares it with GAME
  main.py sheet --recipes DIR --game GAME --out PNG   a contact sheet of every generated picture

Run with /usr/bin/python3 (Debian's, which has cairo, Pillow and numpy).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # nothing lands in the source tree

import kit  # noqa: E402


def by_module(recipes):
    modules = {}
    for r in recipes:
        modules.setdefault(r.module, []).append(r)
    return modules


def cmd_list(args):
    sources = kit.load_modules(args.recipes)
    modules = by_module(kit.recipes())
    for name, source in sources.items():
        recipes = modules.get(name, [])
        tools = sorted({t for r in recipes for t in r.info.get("tools", [])})
        outputs = [o for r in recipes for o in r.outputs]
        print("|".join([name, source, ",".join(tools), ",".join(outputs)]))


def make_in_processes(args, out, modules):
    """Makes each module in a process of its own, as the build does: cairo's
    glyph cache carries over from one picture to the next in a process, so
    text drawn after another module's text could differ in its last bit."""
    import subprocess
    from concurrent.futures import ThreadPoolExecutor

    def make(module):
        return subprocess.run([sys.executable, os.path.abspath(__file__), "make", "--recipes", args.recipes,
                               "--out", out, "--module", module, "--font-gen", args.font_gen,
                               "--ogg-enc", args.ogg_enc], capture_output=True, text=True)

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for done in pool.map(make, sorted(modules)):
            if done.returncode != 0:
                sys.exit(done.stderr.strip() or "datagen: making failed")


def cmd_make(args):
    kit.load_modules(args.recipes)
    if args.module is None:
        # Everything: one process a module, so the bytes are the build's.
        make_in_processes(args, args.out, by_module(kit.recipes()))
        return
    tools = {"font_gen": args.font_gen, "ogg_enc": args.ogg_enc}
    chosen = [r for r in kit.recipes() if r.module == args.module]
    if not chosen:
        sys.exit("datagen: no recipe module '%s' in %s" % (args.module, args.recipes))
    for r in chosen:
        try:
            r.make(args.out, tools)
        except Exception as e:  # name the recipe, whatever failed inside it
            sys.exit("datagen: recipe '%s' of data/recipes/%s.py failed: %s: %s"
                     % (r.name, r.module, type(e).__name__, e))


def cmd_lang(args):
    from kit import files

    try:
        files.write_language(args.source, args.out)
    except files.TextError as e:
        sys.exit("datagen: %s" % e)


def cmd_verify(args):
    """Makes everything again into a fresh folder and compares it, byte for
    byte, with the game folder."""
    import filecmp
    import tempfile

    from kit import files

    kit.load_modules(args.recipes)
    modules = by_module(kit.recipes())
    expected = [o for recipes in modules.values() for r in recipes for o in r.outputs]
    with tempfile.TemporaryDirectory() as again:
        # As a developer makes it by hand (tools/README.md): everything in
        # one command, which must give the build's bytes.
        import subprocess
        done = subprocess.run([sys.executable, os.path.abspath(__file__), "make", "--recipes", args.recipes,
                               "--out", again, "--font-gen", args.font_gen, "--ogg-enc", args.ogg_enc])
        if done.returncode != 0:
            sys.exit("datagen: making again failed")
        for entry in sorted(os.listdir(args.lang)):
            if entry.endswith(".txt"):
                out = "data/lang/" + entry
                files.write_language(os.path.join(args.lang, entry), os.path.join(again, out))
                expected.append(out)
        differ = [o for o in expected if not os.path.exists(os.path.join(args.game, o))
                  or not filecmp.cmp(os.path.join(again, o), os.path.join(args.game, o), shallow=False)]
    if differ:
        sys.exit("datagen: made again, these files differ from the game folder's:\n  " + "\n  ".join(differ))
    print("datagen: %d files made again, all the same" % len(expected))


def cmd_sheet(args):
    from kit import sheet

    kit.load_modules(args.recipes)
    sheet.write_contact_sheet(kit.recipes(), args.game, args.out)
    print("datagen: contact sheet written to %s" % args.out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("list")
    p.add_argument("--recipes", required=True)
    p.set_defaults(run=cmd_list)
    p = sub.add_parser("make")
    p.add_argument("--recipes", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--module")
    p.add_argument("--font-gen", default="font_gen")
    p.add_argument("--ogg-enc", default="ogg_enc")
    p.set_defaults(run=cmd_make)
    p = sub.add_parser("lang")
    p.add_argument("source")
    p.add_argument("out")
    p.set_defaults(run=cmd_lang)
    p = sub.add_parser("verify")
    p.add_argument("--recipes", required=True)
    p.add_argument("--game", required=True)
    p.add_argument("--lang", required=True)
    p.add_argument("--font-gen", default="font_gen")
    p.add_argument("--ogg-enc", default="ogg_enc")
    p.set_defaults(run=cmd_verify)
    p = sub.add_parser("sheet")
    p.add_argument("--recipes", required=True)
    p.add_argument("--game", required=True)
    p.add_argument("--out", required=True)
    p.set_defaults(run=cmd_sheet)
    args = parser.parse_args()
    args.run(args)


if __name__ == "__main__":
    main()
