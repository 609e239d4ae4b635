#!/usr/bin/env python3
"""Writes the menu scenes: content/Scenes/StartScene.json (title, play and
levels buttons, sound switch, the promotion video) and
content/Scenes/LevelsScene.json (two sheets of 20 level buttons in a
horizontal scroll view, page dots, arrows, back and reset buttons, the
progress label), and the log panel that every scene holds (it also keeps
the "DebugLog" object of content/Scenes/PlayScene.json up to date).

    tools/make_screens.py            write both scenes
    tools/make_screens.py --check    exit 1 if a scene differs from what this script writes

The look follows the play scene: the wooden top bar, cream round buttons
with brown icons, raised green and orange buttons with white lettering, the
cream card of dialogs. The pictures come from tools/make_art.py.
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source folders free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generated_files  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "Scenes")

BROWN = [0.478, 0.29, 0.141, 1]
WHITE = [1, 1, 1, 1]
SKY = [0.722, 0.867, 0.941, 1]
PROMO_URL = "https://bloom-game.org/more-games"
SHEETS = 2
LEVELS_PER_SHEET = 20
COLUMNS = 4


def obj(name, components=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max if anchor_max is not None else anchor_min), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (1, 1), size=(0, 0))


def image(sprite=None, color=WHITE, sliced=None, aspect=False):
    c = {"type": "Image", "color": list(color)}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        border, scale = sliced
        c.update({"imageType": 1, "sliceBorder": border, "sliceScale": scale})
    if aspect:
        c["preserveAspect"] = True
    return c


def label(text, size, color=WHITE, shadow=True, **extra):
    c = {"type": "TextLabel", "text": text, "fontSize": size, "color": list(color), "shadow": shadow}
    c.update(extra)
    return c


def button(target=None, method=None, **extra):
    c = {"type": "Button"}
    if target:
        c.update({"onClickObject": target, "onClickMethod": method})
    c.update(extra)
    return c


def icon(sprite, size, pos=(0, 0), color=BROWN):
    return obj("Icon", [rect(pos=pos, size=(size, size)), image(sprite, color, aspect=True)])


def round_button(name, rt, sprite, target=None, method=None, extra=()):
    return obj(name, [rt, image("Art/UI/button_round"), button(target, method), *extra],
               [icon(sprite, int(rt["sizeDelta"][0] * 0.55))])


def raised_button(name, rt, face, sprite, text, target=None, method=None, extra=(), more=()):
    w = rt["sizeDelta"][0]
    return obj(name, [rt, image(f"Art/UI/button_{face}", sliced=(24, 0.75)), button(target, method), *extra],
               [icon(sprite, 40, (-w / 2 + 44, 4), WHITE),
                obj("Label", [rect(pos=(22, 4), size=(w - 90, 60)), label(text, 34)]), *more])


def camera():
    return obj("Main Camera", [{"type": "Camera", "orthographicSize": 8, "backgroundColor": SKY}])


def sound_manager():
    return obj("SoundManager", [{
        "type": "SoundManager", "pauseBetweenTracks": 0, "music": ["SoundManager/Music"],
        "sound": "SoundManager/Sound", "musicRoutine": 1, "_buttonClick": "Sounds/ButtonClick",
        "_taskDone": "Sounds/TaskDone", "_dialog": "Sounds/DialogSlide", "_win": "Sounds/Win",
        "_starGet": "Sounds/StarGet", "_starGetInPlay": "Sounds/StarGet", "_blossom": "Sounds/Blossom",
        "_waterDrop": "Sounds/WaterDrop", "_steam": "Sounds/Steam", "_fullBolossom": "Sounds/FullBlossom"}], [
        obj("Music", [{"type": "AudioSource", "clip": "Sounds/MusicLoop", "loop": True, "volume": 0.6}]),
        obj("Sound", [{"type": "AudioSource"}]),
    ])


def services():
    return obj("Services", [{"type": "AnalyticsController"}, {"type": "AttributionController"}])


def debug_log():
    """The log panel, hidden until F2."""
    return obj("DebugLog", [{"type": "Canvas", "referenceResolution": [540, 960], "overlayOrder": 50},
                            {"type": "DebugLog", "log": "DebugLog/Panel/Text", "panel": "DebugLog/Panel"}], [
        obj("Panel", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 420)), image(color=[0.05, 0.07, 0.09, 0.78])], [
            obj("Title", [rect((0, 1), (1, 1), (0.5, 1), (0, -6), (-24, 22)),
                          label("Log (F2 hides it)", 14, [0.62, 0.7, 0.76, 1], shadow=False, alignment=0)]),
            obj("Text", [rect((0, 0), (1, 1), (0.5, 1), (0, -32), (-24, -42)),
                         label("", 15, shadow=False, font="DejaVuSansMono", alignment=0, verticalAlignment=1)]),
        ], active=False),
    ])


def sound_toggle(path, rt):
    return obj("SoundToggle", [rt, image("Art/UI/button_round"),
                               {"type": "Toggle", "onSprite": "Art/UI/icon_sound_on",
                                "offSprite": "Art/UI/icon_sound_off", "stateImage": path + "/Icon"},
                               {"type": "SoundButton"}], [icon("Art/UI/icon_sound_on", 42)])


def backdrop():
    return obj("Backdrop", [stretch(), image("Art/UI/backdrop")])


def tree(pos, scale):
    """A tree in full blossom from the level's own pictures (100 pixels a unit)."""
    def part(name, sprite, x, y, w, h):
        return obj(name, [rect((0.5, 0), pos=(x, y), size=(w, h)), image(sprite)])
    t = obj("Tree", [rect((0, 0), pivot=(0.5, 0), pos=pos, size=(240, 320))], [
        part("Glow", "Art/glow", 0, 190, 320, 320),
        part("Trunk", "Art/trunk", 0, 110, 140, 220),
        part("Leaves", "Art/leaves", 0, 200, 240, 180),
        part("Flower0", "Art/flower", -60, 210, 80, 80),
        part("Flower1", "Art/flower", 60, 220, 80, 80),
        part("Flower2", "Art/flower", 0, 260, 80, 80),
    ])
    t["scale"] = [scale, scale, 1]
    return t


def start_scene():
    ui = "UI"
    promo = f"{ui}/Promo"
    play = raised_button(
        "PlayButton", rect(pos=(0, 84), size=(320, 120)), "green", "Art/UI/icon_play", "Play",
        f"{ui}/PlayButton", "OnButtonClick", [{"type": "StartPlayButton", "playLevelText": f"{ui}/PlayButton/Level"}],
        [obj("Level", [rect(pos=(22, -26), size=(230, 34)), label("(Level 1)", 22)])])
    play["children"][1]["components"][0]["anchoredPosition"] = [22, 16]
    play["children"][1]["components"][1]["fontSize"] = 42
    levels = raised_button("LevelsButton", rect(pos=(0, -52), size=(280, 96)), "orange", "Art/UI/icon_levels",
                           "Levels", f"{ui}/LevelsButton", "OnButton", [{"type": "LevelsButton"}])
    promotion = obj("Promo", [
        rect((1, 0), pivot=(1, 0), pos=(-14, 14), size=(176, 352)),
        {"type": "VideoPlayer", "clip": "Video/Promo", "isLooping": True, "playOnAwake": True,
         "targetImage": f"{promo}/Screen"},
        {"type": "ToviAds", "_gameUrl": PROMO_URL, "_ui": f"{promo}/Frame", "_videoScreen": f"{promo}/Screen"},
    ], [
        obj("Frame", [stretch(), image("Art/UI/panel", sliced=(24, 0.75))], [
            obj("Title", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -8), size=(170, 30)),
                          label("More games", 19, BROWN, shadow=False)]),
            obj("GetButton", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 10), size=(150, 52)),
                              image("Art/UI/button_green", sliced=(24, 0.6)), button(promo, "OnButtonPlay")], [
                obj("Label", [rect(pos=(0, 3), size=(140, 40)), label("Get it", 24)]),
            ]),
        ], active=False),
        obj("Screen", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 70), size=(152, 240)), image()],
            active=False),
    ])
    return {"objects": [
        camera(), sound_manager(), services(),
        obj(ui, [{"type": "Canvas", "referenceResolution": [540, 960], "overlayOrder": 0}], [
            backdrop(),
            tree((118, 98), 0.85),
            obj("Title", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -120), size=(520, 150)),
                          label("Bloom", 120, shadowColor=[0.28, 0.17, 0.08, 0.45], shadowOffset=[0, -6])]),
            obj("Subtitle", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -268), size=(520, 40)),
                             label("Lead the water to the trees", 24, BROWN, shadow=False)]),
            play, levels,
            sound_toggle(f"{ui}/SoundToggle", rect((1, 1), pivot=(1, 1), pos=(-16, -16), size=(76, 76))),
            promotion,
        ]),
        debug_log(),
    ]}


def level_button(path, name, x, y):
    b = path + "/" + name
    stars = []
    for k, sx in enumerate((-30, 0, 30)):
        stars.append(obj(f"Slot{k + 1}", [rect(pos=(sx, 0 if k != 1 else 4), size=(30, 30)),
                                          image("Art/UI/star_slot")],
                         [obj("Gold", [rect(size=(30, 30)), image("Art/UI/star_gold")])]))
    return obj(name, [
        rect(pos=(x, y), size=(104, 104)),
        image("Art/UI/tile"),
        button(b, "OnLevel", disabledSprite="Art/UI/tile_locked", disabledColor=WHITE),
        {"type": "LevelsUI", "doneIco": b + "/Done", "stars": b + "/Stars", "levelText": b + "/Number",
         "lockIco": b + "/Lock"},
    ], [
        obj("Number", [rect(pos=(0, 8), size=(100, 56)), label("1", 42, BROWN, shadow=False)]),
        obj("Lock", [rect(pos=(0, 8), size=(46, 46)), image("Art/UI/icon_lock", [0.36, 0.3, 0.22, 0.75], aspect=True)],
            active=False),
        obj("Stars", [rect(pos=(0, -30), size=(96, 34)),
                      {"type": "StarsLevel", "yellowStars": [f"{b}/Stars/Slot{k}/Gold" for k in (1, 2, 3)]}],
            stars, active=False),
        obj("Done", [rect(pos=(40, 40), size=(40, 40)), image("Art/UI/badge_done")], active=False),
    ])


def sheet(content, index):
    path = f"{content}/Sheet{index + 1}"
    buttons = []
    for k in range(LEVELS_PER_SHEET):
        r, c = divmod(k, COLUMNS)
        buttons.append(level_button(path, f"Level{index * LEVELS_PER_SHEET + k + 1}", (c - 1.5) * 116,
                                    (2 - r) * 122))
    return obj(f"Sheet{index + 1}", [rect((index / SHEETS, 0), ((index + 1) / SHEETS, 1), size=(0, 0))], buttons)


def levels_scene():
    ui = "UI"
    scroll = f"{ui}/Scroll"
    content = f"{scroll}/Content"
    nav = f"{ui}/Nav"
    reset = f"{ui}/Reset"
    dots = []
    for k in range(SHEETS):
        x = (k - (SHEETS - 1) / 2) * 40
        dots.append(obj(f"Dot{k + 1}", [rect(pos=(x, 0), size=(28, 28)), image("Art/UI/dot"),
                                        button(f"{nav}/Dots/Dot{k + 1}", "OnClick", pressedColor=WHITE),
                                        {"type": "PointMenu"}]))
    confirm = obj("Confirm", [stretch()], [
        # The dim takes every press, so nothing under the question can be hit.
        obj("Dim", [stretch(), image(color=[0.09, 0.13, 0.16, 0.6]), button(pressedColor=WHITE)]),
        obj("Card", [rect(size=(440, 320)), image("Art/UI/panel", sliced=(24, 1))], [
            obj("Question", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(400, 50)),
                             label("Delete all progress?", 32, BROWN, shadow=False)]),
            obj("Detail", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -100), size=(400, 34)),
                           label("Solved levels and stars will be gone.", 19, BROWN, shadow=False)]),
            obj("DeleteButton", [rect(pos=(-100, -70), size=(180, 80)),
                                 image("Art/UI/button_orange", sliced=(24, 0.75)), button(reset, "OnConfirm")], [
                obj("Label", [rect(pos=(0, 4), size=(170, 60)), label("Delete", 30)]),
            ]),
            obj("KeepButton", [rect(pos=(100, -70), size=(180, 80)),
                               image("Art/UI/button_green", sliced=(24, 0.75)), button(reset, "OnCancel")], [
                obj("Label", [rect(pos=(0, 4), size=(170, 60)), label("Keep", 30)]),
            ]),
        ]),
    ], active=False)
    notice = obj("ResetNotice", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 230), size=(400, 70)),
                                 image("Art/UI/bar", sliced=(22, 1))], [
        obj("Text", [rect(pos=(0, 3), size=(380, 60)), label("Saved progress deleted", 26)]),
    ], active=False)
    return {"objects": [
        camera(), sound_manager(), services(),
        obj(ui, [{"type": "Canvas", "referenceResolution": [540, 960], "overlayOrder": 0}], [
            backdrop(),
            obj("TopBar", [rect((0, 1), (1, 1), (0.5, 1), (0, -10), (-20, 100)), image("Art/UI/bar", sliced=(22, 1))],
                [round_button("BackButton", rect((0, 0.5), pivot=(0, 0.5), pos=(12, 0), size=(76, 76)),
                              "Art/UI/icon_back", scroll, "OnButtonBack"),
                 obj("Progress", [rect(pos=(0, 2), size=(300, 60)), label("Level 0/40", 32),
                                  {"type": "LevelsProgress"}]),
                 sound_toggle(f"{ui}/TopBar/SoundToggle",
                              rect((1, 0.5), pivot=(1, 0.5), pos=(-12, 0), size=(76, 76)))]),
            obj("Scroll", [rect((0, 0.5), (1, 0.5), pos=(0, 40), size=(0, 640)),
                           {"type": "ScrollRect", "content": content},
                           {"type": "ScrollMenu", "buttonLeft": f"{nav}/Left", "buttonRight": f"{nav}/Right",
                            "menuContainer": content, "mpoints": f"{nav}/Dots"}], [
                obj("Content", [rect((0, 0), (SHEETS, 1), (0, 0.5), size=(0, 0)), {"type": "LevelsScreens"}],
                    [sheet(content, k) for k in range(SHEETS)]),
            ]),
            obj("Nav", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 118), size=(440, 80))], [
                round_button("Left", rect((0, 0.5), pivot=(0, 0.5), size=(76, 76)), "Art/UI/icon_left", scroll,
                             "OnButtonLeft"),
                obj("Dots", [rect(size=(200, 40)), {"type": "MenuPoints", "activeColor": [1, 0.84, 0.29, 1],
                                                    "passiveColor": [1, 1, 1, 0.85]}], dots),
                round_button("Right", rect((1, 0.5), pivot=(1, 0.5), size=(76, 76)), "Art/UI/icon_right", scroll,
                             "OnButtonRight"),
            ]),
            obj("Reset", [rect((0, 0), pivot=(0, 0), pos=(14, 14), size=(56, 56)), image("Art/UI/button_round"),
                          button(), {"type": "ResetData", "confirmDialog": f"{ui}/Confirm",
                                     "doneNotice": f"{ui}/ResetNotice"}],
                [icon("Art/UI/icon_trash", 28)]),
            notice,
            confirm,
        ]),
        debug_log(),
    ]}


def play_scene():
    """The play scene as it is, with its log panel as written here."""
    with open(os.path.join(SCENES, "PlayScene.json"), encoding="utf-8") as f:
        scene = json.load(f)
    scene["objects"] = [o for o in scene["objects"] if o.get("name") != "DebugLog"] + [debug_log()]
    return scene


def main(argv):
    parser = argparse.ArgumentParser(description="Write the start and level-selection scenes.")
    parser.add_argument("--check", action="store_true", help="only compare; exit 1 when a scene is out of date")
    args = parser.parse_args(argv)
    files = {name + ".json": json.dumps(build(), indent=2) + "\n"
             for name, build in (("StartScene", start_scene), ("LevelsScene", levels_scene), ("PlayScene", play_scene))}
    outdated = generated_files.update(SCENES, files, args.check, shown="content/Scenes/")
    return generated_files.check_result("make_screens", outdated, args.check)

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
