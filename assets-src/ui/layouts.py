"""The game's UI layouts as plain data. tools/build_layouts.py writes each
one to res/data/ui/<name>.ExportJson. Coordinates: y up, positions from the
parent's bottom-left corner, canvas 640 x 960."""

IMG = "data/ui/img/"
FRAME = IMG + "tankuang_di.png"
INK = [42, 16, 48]
GOLD = [255, 226, 122]


def panel(name, pos, size, children=(), **kw):
    w = {"kind": "Panel", "name": name, "position": list(pos), "size": list(size), "children": list(children)}
    w.update(kw)
    return w


def frame(name, pos, size, children=()):
    """Every pop-up sits on the same golden-rimmed board, nine-sliced."""
    return panel(name, pos, size, children, backgroundImage=FRAME, scale9=True, capInsets=[48, 48, 48, 48],
                 touchEnabled=True)


def image(name, img, pos, **kw):
    w = {"kind": "ImageView", "name": name, "image": img, "position": list(pos)}
    w.update(kw)
    return w


def button(name, normal, pos, title=None, pressed=None, size=30, children=(), **kw):
    w = {"kind": "Button", "name": name, "normal": normal, "position": list(pos)}
    if pressed:
        w["pressed"] = pressed
    if title:
        w["title"] = {"text": title, "font": "", "fontSize": size, "color": [255, 255, 255],
                      "outlineColor": INK, "outlineWidth": 3}
    if children:
        w["children"] = list(children)
    w.update(kw)
    return w


def label(name, txt, pos, size=28, color=(255, 255, 255), anchor=(0.5, 0.5), align="center", outline=2, **kw):
    w = {"kind": "Text", "name": name, "text": txt, "fontSize": size, "color": list(color), "position": list(pos),
         "anchor": list(anchor), "hAlign": align, "outlineColor": INK, "outlineWidth": outline}
    w.update(kw)
    return w


def title(txt, pos):
    return label("Label_biaoti", txt, pos, 44, GOLD, outline=4)


def close(pos):
    return button("Button_exit_anniou", IMG + "guanbi.png", pos)


def icon_button(name, icon, pos, caption, scale=1.0, pressed=None):
    cap = label("Label_" + name.split("_", 1)[-1] + "_zi", caption, [48, 4], 24, GOLD, outline=3)
    return button(name, IMG + "tubiao_%s.png" % icon, pos, pressed=pressed, children=[cap], scale=scale)


def root(children, name="Panel_root", **kw):
    return panel(name, [0, 0], [640, 960], children, touchEnabled=False, **kw)


def money_row(y, gem_name, gold_name, x0=60, x1=300):
    return [image("Image_zuanshi_tubiao", IMG + "zuanshi_xiao.png", [x0, y]),
            label(gem_name, "0", [x0 + 32, y], 30, anchor=(0, 0.5), align="left"),
            image("Image_jinbi_tubiao", IMG + "jinbi_xiao.png", [x1, y]),
            label(gold_name, "0", [x1 + 32, y], 30, anchor=(0, 0.5), align="left")]


def tab(name, txt, pos):
    return button(name, IMG + "yeqian_1.png", pos, txt, pressed=IMG + "yeqian_2.png", size=28)


LAYOUTS = {}

# ---- battle HUD
LAYOUTS["zhandou_ui_1"] = root([
    image("Image_xuetiao_di", IMG + "xuetiao_di.png", [360, 918]),
    {"kind": "ProgressBar", "name": "ProgressBar_nuqi_jindutiao", "image": IMG + "xuetiao.png",
     "position": [360, 918], "percent": 100, "direction": "leftToRight"},
    image("Image_nuqi_touxiang", IMG + "nuqi_touxiang.png", [116, 908]),
    image("Image_shengming_tubiao", IMG + "shengming_xiao.png", [44, 810]),
    {"kind": "BitmapText", "name": "BitmapLabel_shengming_shuzi", "text": "1", "font": "data/font/jifentongji.fnt",
     "position": [78, 810], "anchor": [0, 0.5]},
])

# ---- main menu (over a live battlefield, so the root is see-through)
LAYOUTS["game_paly_ui_1"] = root([
    image("Image_biaoti", IMG + "biaoti.png", [320, 820]),
    button("Button_paly_anniou", IMG + "kaishi.png", [320, 290],
           children=[label("Label_kaishi", "开始游戏", [85, -6], 34, GOLD, outline=4)]),
    icon_button("Button_juese_anniou", "juese", [92, 120], "角色"),
    icon_button("Button_shangcheng_anniou", "shangcheng", [244, 120], "商城"),
    icon_button("choujiang", "choujiang", [396, 120], "抽奖"),
    icon_button("libao", "libao", [548, 120], "礼包"),
    icon_button("Button_shezhi_anniou", "shezhi", [62, 660], "设置", 0.8),
    icon_button("Button_shengyin_anniou", "shengyin", [62, 560], "声音", 0.8, pressed=IMG + "tubiao_jingyin.png"),
    icon_button("Button_guanyu_anniou", "guanyu", [62, 460], "关于", 0.8),
    icon_button("Button_paihangbang_anniou", "paihang", [578, 660], "排行", 0.8),
    icon_button("Button_fenxiang", "fenxiang", [578, 560], "分享", 0.8),
    button("Button_tuichu_1", IMG + "tubiao_tuichu.png", [596, 916], scale=0.62),
])

# ---- comic intro: six pages, hidden until the comic shows them
pages = []
for i, (x, y) in enumerate([(165, 812), (475, 812), (165, 512), (475, 512), (165, 212), (475, 212)], 1):
    pages.append(image("Image_manhua%d" % i, IMG + "manhua_%d.png" % i, [x, y], visible=False))
LAYOUTS["emomanhua_1"] = root(pages + [
    button("Button_tiaoguo", IMG + "anniu_zi.png", [546, 34], "跳过", size=36, scale=0.62),
], backgroundColor=[27, 11, 51, 255])

# ---- game over and revival
stats = []
for k, (cap, name) in enumerate([("击败BOSS", "zhanmo_0"), ("获得金币", "jinbi_0"), ("最高连击", "lianji_0"),
                                 ("总得分", "defen_0")]):
    y = 470 - k * 62
    stats += [label("Label_tongji_%d" % k, cap, [60, y], 30, anchor=(0, 0.5), align="left"),
              image("Image_shuzi_di_%d" % k, IMG + "shuzi_di.png", [360, y]),
              label(name, "0", [286, y], 32, GOLD, anchor=(0, 0.5), align="left", outline=3)]
LAYOUTS["youxi_jiesu_ui_1"] = root([
    frame("Panel_jiesu", [30, 100], [580, 770], [
        title("游戏结束", [290, 716]),
        image("Image_fuhuo_tiao_di", IMG + "fuhuo_tiao_di.png", [290, 646]),
        {"kind": "ProgressBar", "name": "ProgressBar_22", "image": IMG + "fuhuo_tiao.png", "position": [290, 646],
         "percent": 100},
        button("Button_manxuefuhuo", IMG + "anniu_lv.png", [214, 566], "满血复活", size=32),
        image("Image_fuhuo_jinbi", IMG + "jinbi_xiao.png", [366, 566], visible=False),
        image("Image_fuhuo_zuanshi", IMG + "zuanshi_xiao.png", [366, 566], visible=False),
        label("Label_fuhuo_shuzi", "X30", [394, 566], 34, GOLD, anchor=(0, 0.5), align="left", outline=3),
    ] + stats + [
        image("jiangbei", IMG + "jiangbei.png", [505, 346], visible=False, scale=0.6),
        image("Image_annioubeiban", IMG + "annioubeiban.png", [290, 160]),
        button("Button_jixuyouxi_anniou", IMG + "anniu_cheng.png", [168, 160], "继续游戏", size=30, scale=0.95),
        button("Button_fanhui_yoxui", IMG + "anniu_lan.png", [412, 160], "返回菜单", size=30, scale=0.95),
        icon_button("Button_paihangbang_anniou", "paihang", [220, 62], "排行", 0.7),
        icon_button("Button_fenxiang", "fenxiang", [360, 62], "分享", 0.7),
    ]),
])

# ---- store
LAYOUTS["shangcheng_ui_1"] = root([
    frame("Panel_shangcheng", [30, 50], [580, 860], [
        title("商城", [290, 810]),
        close([548, 822]),
    ] + money_row(744, "Label_zhuanshi", "Label_jinbi", 70, 320) + [
        tab("Button_juese_goumai", "角色", [112, 668]),
        tab("Button_daoju_goumai", "道具", [290, 668]),
        tab("Button_jinbi_goumai", "金币", [468, 668]),
        {"kind": "ScrollView", "name": "ScrollView_shangcheng_huadongceng", "position": [20, 30], "size": [540, 594],
         "direction": "vertical", "bounce": True},
    ]),
])

# ---- gallery: owned heroes and unlocked bosses
LAYOUTS["emoxuanze_ui_1"] = root([
    frame("Panel_xuanze", [20, 30], [600, 890], [
        title("图鉴", [300, 842]),
        close([568, 852]),
    ] + money_row(776, "Label_zuanshi", "Label_jinbi", 60, 320) + [
        image("Image_juese_kuang", IMG + "juese_kuang.png", [178, 586]),
        label("Label_juese", "", [462, 650], 22, anchor=(0.5, 0.5), align="left", areaSize=[230, 170]),
        button("Button_shiyong", IMG + "anniu_cheng.png", [462, 490], "使用", size=32, scale=0.8),
        tab("Button_juese_xinxi", "角色", [190, 396]),
        tab("Button_boss_xinxi", "BOSS", [410, 396]),
        {"kind": "ScrollView", "name": "ScrollView_xuanze_huadongceng", "position": [150, 24], "size": [300, 332],
         "direction": "vertical", "bounce": True},
    ]),
])

# ---- lucky wheel
LAYOUTS["choujiang_ui_1"] = root([
    frame("Panel_choujiang", [20, 70], [600, 830], [
        title("幸运转盘", [300, 780]),
        close([568, 792]),
        image("Image_lunpan_n", IMG + "lunpan.png", [300, 436]),
        image("Image_zhizhen", IMG + "lunpan_zhizhen.png", [300, 640]),
        button("Button_goumai_1", IMG + "anniu_cheng.png", [166, 110], "抽一次", size=32, scale=0.95),
        button("Button_goumai_2", IMG + "anniu_zi.png", [434, 110], "抽十次", size=32, scale=0.95),
    ]),
])

# ---- gift
LAYOUTS["libao_ui_1"] = root([
    frame("Panel_libao", [40, 170], [560, 640], [
        title("惊喜礼包", [280, 590]),
        close([528, 602]),
        image("Image_libao", IMG + "libao.png", [280, 370]),
        label("Label_libao_shuoming", "每天都有神秘礼物等你来拿！", [280, 200], 26, GOLD, outline=3),
        button("Button_lijilingqu", IMG + "anniu_lv.png", [280, 100], "立即领取", size=32),
    ]),
])
