"""Each room's painted setting: what its wall and floor are made of and where its light stands
(stage units), how far the light reaches and how dark the rest is, and whether dust drifts in
its light. Colours come from the vector
art's own back unless given here.
"""

LEVELS = {
    1: {  # the moonlit manor
        1: {"wall": "damask", "floor": "planks", "light": (552, 150), "radius": 330, "trim": "#5a3520"},
        # no dust: the page's still-room test sleeps here (a room that moves asks for frames)
        2: {"wall": "stripes", "floor": "planks", "light": (212, 215), "radius": 340, "trim": "#4a2c17",
            "dust": False},
        3: {"wall": "boards", "floor": "planks", "light": (446, 120), "radius": 320, "trim": "#3d2616",
            "warm": (1.0, 0.9, 0.7)},
        4: {"wall": "plaster", "floor": "planks", "light": (446, 90), "radius": 300, "trim": "#3d2616",
            "ambient": 0.36},
    },
    2: {  # the lighthouse
        1: {"wall": "stripes", "floor": "planks", "light": (446, 130), "radius": 330, "trim": "#4a2c17"},
        2: {"wall": "boards", "floor": "planks", "light": (446, 120), "radius": 320, "trim": "#3d2616"},
        3: {"wall": "stone", "floor": "flags", "light": (446, 110), "radius": 340, "trim": "#3a3f48",
            "cool": (0.7, 0.8, 1.0)},
        4: {"wall": "stone", "floor": "planks", "light": (446, 120), "radius": 330, "trim": "#3d2616",
            "cool": (0.66, 0.78, 1.0)},
    },
    3: {  # the observatory house
        1: {"wall": "damask", "floor": "planks", "light": (446, 130), "radius": 330, "trim": "#4a2c17"},
        2: {"wall": "boards", "floor": "planks", "light": (446, 120), "radius": 320, "trim": "#3d2616"},
        3: {"wall": "stone", "floor": "tiles", "light": (446, 110), "radius": 340, "trim": "#3a3f48",
            "cool": (0.7, 0.76, 1.0)},
        4: {"wall": "plaster", "floor": "planks", "light": (446, 120), "radius": 330, "trim": "#3d2616"},
    },
}
