#!/usr/bin/env python3
"""Writes a small seed corpus for the fuzz targets: python3 fuzz/make_seeds.py OUT_DIR
makes OUT_DIR/3ds, OUT_DIR/asc, OUT_DIR/import and OUT_DIR/raw with a few hand-made files each.
An import seed's first byte picks the kind (0 .obj, 1 .stl, 2 .ply, 3 .off, 4 .gltf, 5 .glb)."""
import base64
import os
import struct
import sys


def chunk(cid, contents, delta=0):
    return struct.pack('<HI', cid, 6 + len(contents) + delta) + contents


def mesh_object(name, vertices, faces):
    vl = struct.pack('<H', len(vertices)) + b''.join(struct.pack('<3f', *v) for v in vertices)
    fl = struct.pack('<H', len(faces)) + b''.join(struct.pack('<4H', *f, 7) for f in faces)
    fl += chunk(0x4150, b'\x01\x00\x00\x00' * len(faces))
    return chunk(0x4000, name + b'\0' + chunk(0x4100, chunk(0x4110, vl) + chunk(0x4120, fl)))


def tds(blocks, delta=0):
    editor = chunk(0x3D3D, chunk(0x3D3E, b'\3\0\0\0') + chunk(0xAFFF, chunk(0xA000, b'M\0')) +
                   blocks)
    return chunk(0x4D4D, chunk(0x0002, b'\3\0\0\0') + editor + chunk(0xB000, b''), delta)


BOX_V = [(x, y, z) for z in (-1, 1) for y in (-1, 1) for x in (-1, 1)]
BOX_F = [(0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1),
         (2, 3, 7), (2, 7, 6), (0, 2, 6), (0, 6, 4), (1, 5, 7), (1, 7, 3)]
CAMERA = chunk(0x4000, b'Camera01\0' + chunk(0x4700, bytes(32)))

ASC_EXAMPLE = (b'Named object: "Tri"\r\nTri-mesh, Vertices: 3     Faces: 1\r\nVertex list:\r\n'
               b'Vertex 0:  X: -1.25     Y: .5     Z: 3\r\n'
               b'Vertex 1:  X:1.123456789 Y:2.5e-3 Z:0\r\n'
               b'Vertex 2:  X: 1  Y: 1  Z: 1\r\n'
               b'Face list:\r\nFace 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\r\nSmoothing:  1\r\n')
ASC_OWN = (b'Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\nNamed Object: "Object01"\r\n'
           b'Tri-mesh, Vertices:  3 Faces:  1 \r\nVertex list: \r\n'
           b'Vertex  0:  X:  12.5 Y: -3.25 Z:  0.0\r\nVertex  1:  X:  1.0 Y:  2.0 Z:  3.0\r\n'
           b'Vertex  2:  X: -4.5 Y:  0.5 Z:  1.0\r\nFace list: \r\n'
           b'Face 0:    A: 0  B:  1 C: 2  AB:1 BC:1 CA:1  \r\nMaterial:"r0g0b255a255"\r\n')


CUBE_V = [(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1)]
CUBE_SIDES = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (1, 3, 7, 5), (3, 2, 6, 7), (2, 0, 4, 6)]


def obj():
    text = ''.join('v %g %g %g\n' % v for v in CUBE_V)
    return (text + ''.join('f %d %d %d %d\n' % tuple(i + 1 for i in s) for s in CUBE_SIDES)).encode()


def off():
    text = 'OFF\n8 6 12\n' + ''.join('%g %g %g\n' % v for v in CUBE_V)
    return (text + ''.join('4 %d %d %d %d\n' % s for s in CUBE_SIDES)).encode()


def ply(binary):
    header = ('ply\nformat %s 1.0\nelement vertex 8\nproperty float x\nproperty float y\n'
              'property float z\nelement face 6\nproperty list uchar int vertex_indices\n'
              'end_header\n' % ('binary_little_endian' if binary else 'ascii')).encode()
    if binary:
        body = b''.join(struct.pack('<3f', *v) for v in CUBE_V)
        return header + body + b''.join(struct.pack('<B4i', 4, *s) for s in CUBE_SIDES)
    body = ''.join('%g %g %g\n' % v for v in CUBE_V)
    return header + (body + ''.join('4 %d %d %d %d\n' % s for s in CUBE_SIDES)).encode()


TRIANGLES = [((0, 0, 0), (1, 0, 0), (0, 1, 0)), ((1, 0, 0), (1, 1, 0), (0, 1, 0))]


def stl(binary):
    if binary:
        body = b''.join(struct.pack('<12fH', 0, 0, 1, *(c for p in t for c in p), 0)
                        for t in TRIANGLES)
        return bytes(80) + struct.pack('<I', len(TRIANGLES)) + body
    facets = ''.join('facet normal 0 0 1\nouter loop\n' +
                     ''.join('vertex %g %g %g\n' % p for p in t) + 'endloop\nendfacet\n'
                     for t in TRIANGLES)
    return ('solid two\n' + facets + 'endsolid two\n').encode()


def gltf_json(uri):
    buffer = '{"byteLength":44%s}' % (',"uri":"%s"' % uri if uri else '')
    return ('{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],'
            '"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],'
            '"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",'
            '"min":[0,0,0],"max":[1,1,0]},{"bufferView":1,"componentType":5123,"count":3,'
            '"type":"SCALAR"}],"bufferViews":[{"buffer":0,"byteLength":36},'
            '{"buffer":0,"byteOffset":36,"byteLength":6}],"buffers":[%s]}' % buffer)


GLTF_BIN = struct.pack('<9f', 0, 0, 0, 1, 0, 0, 0, 1, 0) + struct.pack('<4H', 0, 1, 2, 0)


def glb():
    json = gltf_json('').encode()
    json += b' ' * (-len(json) % 4)
    return (b'glTF' + struct.pack('<2I', 2, 28 + len(json) + len(GLTF_BIN)) +
            struct.pack('<I', len(json)) + b'JSON' + json +
            struct.pack('<I', len(GLTF_BIN)) + b'BIN\0' + GLTF_BIN)


def main():
    out = sys.argv[1]
    seeds = {
        '3ds/box.3ds': tds(mesh_object(b'Box01', BOX_V, BOX_F)),
        '3ds/two_boxes_camera.3ds': tds(mesh_object(b'A', BOX_V, BOX_F) + CAMERA +
                                        mesh_object(b'B', BOX_V, BOX_F)),
        '3ds/vertices_only.3ds': tds(chunk(0x4000, b'L\0' + chunk(0x4100, chunk(
            0x4110, struct.pack('<H3f3f', 2, 1, 2, 3, 4, 5, 6))))),
        '3ds/main_length_off.3ds': tds(mesh_object(b'Box01', BOX_V, BOX_F), 1),
        'asc/example.asc': ASC_EXAMPLE,
        'asc/own.asc': ASC_OWN,
        'asc/two_meshes.asc': ASC_EXAMPLE + ASC_OWN,
        'import/cube.obj': b'\0' + obj(),
        'import/text.stl': b'\1' + stl(False),
        'import/binary.stl': b'\1' + stl(True),
        'import/text.ply': b'\2' + ply(False),
        'import/binary.ply': b'\2' + ply(True),
        'import/cube.off': b'\3' + off(),
        'import/embedded.gltf': b'\4' + gltf_json(
            'data:application/octet-stream;base64,' + base64.b64encode(GLTF_BIN).decode()).encode(),
        'import/one.glb': b'\5' + glb(),
        'raw/short.raw': bytes(range(256)) * 3,
        'raw/exact.raw': bytes((i * 7) & 255 for i in range(786432)),
    }
    for name, data in seeds.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
