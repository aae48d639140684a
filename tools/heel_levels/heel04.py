#!/usr/bin/env python3
"""Level 4: drawbridges over water, crawling under low bars (forced and by swiping down), and the podium."""
from course import *
from set_pieces import *

L = 1.5


course = [ground(-10, 51), ground(59, 150), ground(158, 268)]
# Warm-up: heels and a first dodge.
course += [place('HeelPickup', -L, 0, z) for z in (10, 17)]
course += [place('Obstacle', 0, 0, 24), place('Obstacle', -L, 0, 30)]
course += gems(26, 38, L) + [place('HeelPickup', L, 0, 42)]
# First drawbridge.
course += bridge(51, 1)
course += gems(53, 57, 0, step=2)
# Forced crawl under two low bars.
course += [place('Obstacle', L, 0, 66), place('HeelPickup', -L, 0, 70)]
course += [place('KneelTrigger', 0, 0, 78)] + low_bars((81, 86), clear=1.9) + [
    place('KneelTrigger', 0, 0, 92, set_={'Heel.KneelTrigger.active': False})]
course += gems(82, 90, 0)
course += [place('Obstacle', 0, 0, 100), place('Obstacle', L, 0, 106)]
course += gems(98, 110, -L) + [place('HeelPickup', L, 0, 114), place('HeelPickup', L, 0, 120)]
# A crawl zone: swipe down to crawl under the bars; leaving it stands her up.
course += [place('KneelZone', 0, 0, 123, scale=[1, 1, 1.8])] + low_bars((130, 135), clear=2.4)
course += gems(131, 137, 0, step=3)
course += [place('Obstacle', -L, 0, 144)]
# Second drawbridge, steered onto the gems on its left.
course += bridge(150, 2)
course += [place('Gem', -0.6, 0, 155), place('Gem', -0.8, 0, 157)]
course += [place('Obstacle', 0, 0, 168), place('Obstacle', -L, 0, 176), place('HeelPickup', L, 0, 172)]
course += gems(178, 190, L)
# A second crawl zone, then the run to the podium.
course += [place('KneelZone', 0, 0, 197, scale=[1, 1, 1.8])] + low_bars((204, 209), clear=2.65)
course += gems(205, 211, 0, step=3)
course += [place('Obstacle', L, 0, 222), place('Obstacle', -L, 0, 230)]
course += gems(224, 244, 0)
course += [place('Podium', 0, 0, 256)]

track = [(0, 0), (6, -L), (20, -L), (24, L), (44, L), (47, 0), (62, 0), (64, -L), (72, -L), (75, 0),
         (96, 0), (98, -L), (108, -L), (111, L), (121, L), (124, 0), (140, 0), (142, L), (146, L), (148, 0),
         (152, 0), (156, -0.7), (160, 0), (166, L), (190, L), (196, 0), (216, 0), (220, -L), (226, -L), (228, L),
         (232, L), (236, 0), (260, 0)]
actions = [(127, 'SWIPE_DOWN'), (201, 'SWIPE_DOWN')]
hands = [tutorial_hand('hand0', DRAG), tutorial_hand('hand1', SWIPE_DOWN), tutorial_hand('hand2', DRAG)]
MUSIC = 'Sounds/BGM_DREAMY.wav'
level('Heel04', course, track, actions, colors=('Heel/Colors/Theme04',), rings='Ring04',
      extra_level={'tutorialPath': ['#hand0', '#hand1', '#hand2']}, character_children=hands,
      music=MUSIC)
