#!/usr/bin/env python3
"""Writes the runner mode's visual content (models, materials, meshes, animation controllers, preview
scenes) under content/. The output is committed; edit here and run again:  python3 tools/preview/heel_art.py"""
import heel_art_anim
import heel_art_character
import heel_art_previews

heel_art_character.make_all()
heel_art_anim.make_all()
try:
    import heel_art_props
    heel_art_props.make_all()
except ImportError:
    pass
heel_art_previews.make_all()
