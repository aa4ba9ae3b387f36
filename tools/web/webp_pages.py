#!/usr/bin/env python3
"""Writes an art set's atlas pages as lossless WebP pictures for the browser page.

    tools/web/webp_pages.py ATLAS_JSON OUT_DIR

ATLAS_JSON is an atlas the build packed (art/atlas.json or art/atlas_720.json); its pages,
NAME_<n>.argb beside it, are raw ARGB8888 pixels (blue, green, red, alpha in memory). Each is
written as OUT_DIR/NAME_<n>.webp with cwebp (lossless, the colour under transparent pixels
kept), which the page decodes back to the same bytes; the atlas itself is copied to
OUT_DIR/atlas.json, the name the game reads whichever set it is. A page whose picture is newer
than its pixels is left as it is, so only what changed is encoded again. The pages are encoded
side by side, one per core this process may use.
"""
import concurrent.futures
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile


def fail(message):
    print(f"webp_pages: {message}", file=sys.stderr)
    sys.exit(1)


def encode(argb, width, height, webp):
    with open(argb, "rb") as f:
        bgra = f.read()
    if len(bgra) != width * height * 4:
        raise ValueError(f"{argb} holds {len(bgra)} bytes, not {width} x {height} pixels")
    rgba = bytearray(len(bgra))
    rgba[0::4] = bgra[2::4]
    rgba[1::4] = bgra[1::4]
    rgba[2::4] = bgra[0::4]
    rgba[3::4] = bgra[3::4]
    header = b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (width, height)
    out_dir = os.path.dirname(webp)
    with tempfile.NamedTemporaryFile(suffix=".pam", dir=out_dir, delete=False) as pam:
        pam.write(header)
        pam.write(rgba)
    partial = webp + ".part"
    try:
        # -z 9: the smallest lossless file cwebp makes; -exact: the colour of transparent pixels
        # stays as packed, so that the decoded page is byte for byte the packed one.
        run = subprocess.run(["cwebp", "-quiet", "-lossless", "-z", "9", "-exact", "-metadata", "none", pam.name,
                              "-o", partial], capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"cwebp failed on {argb}: {run.stderr.strip()}")
        os.replace(partial, webp)
    finally:
        os.unlink(pam.name)
        if os.path.exists(partial):
            os.unlink(partial)
    return os.path.getsize(webp)


def main():
    if len(sys.argv) != 3:
        print("usage: tools/web/webp_pages.py ATLAS_JSON OUT_DIR", file=sys.stderr)
        sys.exit(2)
    atlas_path, out_dir = sys.argv[1:]
    if shutil.which("cwebp") is None:
        fail("cwebp was not found (Debian package webp): run tools/install-deps.sh --web")
    try:
        with open(atlas_path) as f:
            atlas = json.load(f)
        pages = atlas["pages"]
        if atlas.get("format") != "argb8888" or not isinstance(pages, list):
            raise ValueError("not an atlas of argb8888 pages")
    except (OSError, ValueError, KeyError, TypeError) as e:
        fail(f"{atlas_path}: {e}")
    art_dir = os.path.dirname(os.path.abspath(atlas_path))
    os.makedirs(out_dir, exist_ok=True)
    jobs = []
    wanted = set()
    for page in pages:
        name = page.get("file", "")
        if not name.endswith(".argb") or "/" in name:
            fail(f"{atlas_path}: a page's file must be NAME.argb in the atlas's folder (found {name!r})")
        argb = os.path.join(art_dir, name)
        webp = os.path.join(out_dir, name[:-len(".argb")] + ".webp")
        wanted.add(os.path.basename(webp))
        if os.path.exists(webp) and os.path.getmtime(webp) >= os.path.getmtime(argb):
            continue
        jobs.append((argb, int(page["width"]), int(page["height"]), webp))
    # Pictures of pages the atlas no longer has would be kept by the page's service worker list.
    for old in os.listdir(out_dir):
        if old.endswith(".webp") and old not in wanted:
            os.unlink(os.path.join(out_dir, old))
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, cores)) as pool:
        futures = [pool.submit(encode, *job) for job in jobs]
        for future in futures:
            try:
                future.result()
            except (OSError, ValueError, RuntimeError) as e:
                fail(str(e))
    # The atlas last: a reader that finds it finds every page it names. Left untouched when it
    # has not changed, so that its compressed copies stay fresh.
    target = os.path.join(out_dir, "atlas.json")
    if not (os.path.exists(target) and filecmp.cmp(atlas_path, target, shallow=False)):
        shutil.copyfile(atlas_path, target + ".part")
        os.replace(target + ".part", target)


if __name__ == "__main__":
    main()
