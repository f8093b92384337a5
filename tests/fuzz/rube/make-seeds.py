#!/usr/bin/env python3
# Writes the seed scenes of the loader fuzz target into corpus/ (plain Python 3, no packages).
# Each seed is small and exercises one area: a bike-like rig with an image, every joint type,
# hex floats with a legacy loop, custom properties, a closed chain, and the empty scene.
import json, os
d = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
def v(x, y): return {"x": x, "y": y}
def box(hx, hy, density=1): return {"density": density, "friction": 0.5, "polygon": {"vertices": {"x": [-hx, hx, hx, -hx], "y": [-hy, -hy, hy, hy]}}}
def circ(r): return {"density": 1, "circle": {"center": 0, "radius": r}}
def body(name, t, x, y, fx): return {"name": name, "type": t, "position": v(x, y), "awake": True, "fixture": fx,
    "massData-mass": 1, "massData-center": 0, "massData-I": 0.5} if t == 2 else {"name": name, "type": t, "position": v(x, y), "fixture": fx}
world = {"gravity": v(0, -10), "allowSleep": True, "autoClearForces": True, "warmStarting": True, "continuousPhysics": True,
         "velocityIterations": 8, "positionIterations": 3, "stepsPerSecond": 60}
seeds = {}
ground = {"name": "ground", "type": 0, "fixture": [{"friction": 0.8, "chain": {"vertices": {"x": [-20, 0, 20], "y": [0, -1, 0]}}}]}
seeds["bike"] = dict(world, body=[ground, body("chassis", 2, 0, 2, [box(1, 0.3)]), body("backtyre", 2, -1, 1.5, [circ(0.4)]),
    body("fronttyre", 2, 1, 1.5, [circ(0.4)])],
    joint=[{"name": "drivejoint", "type": "revolute", "bodyA": 1, "bodyB": 2, "anchorA": v(-1, -0.5), "enableMotor": True, "motorSpeed": -10, "maxMotorTorque": 50},
           {"name": "joint4", "type": "wheel", "bodyA": 1, "bodyB": 3, "anchorA": v(1, -0.5), "localAxisA": v(0, 1), "springFrequency": 4, "springDampingRatio": 0.7}],
    image=[{"name": "chassis", "file": "bike.png", "body": 1, "center": 0, "scale": 1, "opacity": 1, "renderOrder": 2.7,
            "corners": {"x": [-1, 1, 1, -1], "y": [-0.5, -0.5, 0.5, 0.5]}, "glVertexPointer": [-1, -0.5, 1, -0.5, 1, 0.5, -1, 0.5],
            "glTexCoordPointer": [0, 0, 1, 0, 1, 1, 0, 1], "glDrawElements": [0, 1, 2, 2, 3, 0], "colorTint": [255, 128, 0, 255]}])
joints = []
bodies = [{"name": "ground", "type": 0, "fixture": [{"edge": {"vertex1": v(-5, 0), "vertex2": v(5, 0)}}]}] + [body("b%d" % i, 2, i, 2, [box(0.2, 0.2)]) for i in range(1, 8)]
joints = [
  {"type": "revolute", "bodyA": 0, "bodyB": 1, "enableLimit": True, "lowerLimit": -1, "upperLimit": 1},
  {"type": "prismatic", "bodyA": 0, "bodyB": 2, "localAxisA": v(1, 0), "enableLimit": True, "lowerLimit": -1, "upperLimit": 1},
  {"type": "distance", "bodyA": 0, "bodyB": 3, "length": 2, "frequency": 0},
  {"type": "rope", "bodyA": 0, "bodyB": 4, "maxLength": 3},
  {"type": "weld", "bodyA": 4, "bodyB": 5, "frequency": 2, "dampingRatio": 0.5},
  {"type": "friction", "bodyA": 0, "bodyB": 6, "maxForce": 5, "maxTorque": 2},
  {"type": "motor", "bodyA": 0, "bodyB": 7, "linearOffset": v(1, 2), "maxForce": 10, "maxTorque": 10, "correctionFactor": 0.3},
  {"type": "mouse", "bodyA": 0, "bodyB": 5, "target": v(3, 3), "anchorB": v(5, 2), "maxForce": 100, "frequency": 5, "dampingRatio": 0.7},
  {"type": "pulley", "bodyA": 6, "bodyB": 7, "groundAnchorA": v(6, 6), "groundAnchorB": v(7, 6), "lengthA": 4, "lengthB": 4, "ratio": 1},
  {"type": "gear", "bodyA": 1, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 2},
]
seeds["joints"] = dict(world, body=bodies, joint=joints)
seeds["hex"] = {"gravity": {"x": 0, "y": "C1200000"}, "body": [{"type": 2, "awake": True, "angle": "3e4ccccd", "position": 0,
    "fixture": [{"density": "3F800000", "loop": {"vertices": {"x": [0, "40000000", "40000000", 0], "y": [0, 0, "3F800000", "3F800000"]}}}]}]}
seeds["properties"] = dict(world, customProperties=[{"name": "level", "int": 3}, {"name": "tint", "color": [1, 2, 3, 4]}],
    body=[dict(body("crate", 2, 0, 0, [dict(box(0.5, 0.5), customProperties=[{"name": "m", "string": "ice"}])]),
          customProperties=[{"name": "speed", "float": 2.5}, {"name": "on", "bool": True}, {"name": "at", "vec2": 0}])])
seeds["closedchain"] = {"body": [{"type": 0, "fixture": [{"chain": {"vertices": {"x": [0, 1, 1, 0, 0], "y": [0, 0, 1, 1, 0]},
    "hasPrevVertex": True, "prevVertex": v(0, 1), "hasNextVertex": True, "nextVertex": v(1, 0)}}]}]}
seeds["empty"] = {}
for name, doc in seeds.items():
    with open(os.path.join(d, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
