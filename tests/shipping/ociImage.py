#!/usr/bin/env python3
"""The OCI archive as a container tool reads it: skopeo finds the version's
image index, one image for each expected platform and no other, each
manifest the blob of the index's digest, the image skopeo picks for each
platform the one the index names, each image's config naming its platform and
starting the program, and its one layer holding the program of that
platform's Debian package, byte for byte, and its copyright file.
usage: ociImage.py ARCHIVE VERSION PLATFORM=DEB ..."""
import hashlib
import io
import json
import subprocess
import sys
import tarfile

archive, version, *expected = sys.argv[1:]
expected = dict(entry.split('=', 1) for entry in expected)
source = f'oci-archive:{archive}:{version}'
failures = []


def skopeo(*arguments):
    return subprocess.run(['skopeo', 'inspect', '--raw', *arguments, source],
                          check=True, capture_output=True).stdout


with tarfile.open(archive) as layout:
    def blob(digest):
        return layout.extractfile('blobs/sha256/' + digest.split(':')[1]).read()

    index = json.loads(skopeo())
    found = {}
    for entry in index['manifests']:
        platform = entry['platform']
        name = '/'.join([platform['os'], platform['architecture']] + [platform[key] for key in ('variant',)
                                                                       if key in platform])
        found[name] = entry
    if sorted(found) != sorted(expected):
        failures.append(f'platforms {sorted(found)}, not {sorted(expected)}')
    for name, entry in found.items():
        if name not in expected:
            continue
        os_name, architecture, *variant = name.split('/')
        override = ['--override-os', os_name, '--override-arch', architecture]
        if variant:
            override += ['--override-variant', variant[0]]
        manifest_bytes = blob(entry['digest'])
        if 'sha256:' + hashlib.sha256(manifest_bytes).hexdigest() != entry['digest']:
            failures.append(f'{name}: its manifest is not the blob the index names')
            continue
        manifest = json.loads(manifest_bytes)
        # The image skopeo picks for the platform is the one the index names.
        chosen = skopeo('--config', *override)
        if 'sha256:' + hashlib.sha256(chosen).hexdigest() != manifest['config']['digest']:
            failures.append(f'{name}: skopeo picks another image for this platform')
            continue
        config = json.loads(blob(manifest['config']['digest']))
        said = (config['os'], config['architecture'], config.get('variant'))
        if said != (os_name, architecture, (variant or [None])[0]):
            failures.append(f'{name}: the config says {config["os"]}/{config["architecture"]}/{config.get("variant")}')
        if config['config'].get('Entrypoint') != ['/usr/bin/skcalc']:
            failures.append(f'{name}: entry point {config["config"].get("Entrypoint")}')
        if len(manifest['layers']) != 1:
            failures.append(f'{name}: {len(manifest["layers"])} layers')
            continue
        with tarfile.open(fileobj=io.BytesIO(blob(manifest['layers'][0]['digest']))) as layer:
            names = sorted(member.name for member in layer.getmembers() if member.isfile())
            if names != ['usr/bin/skcalc', 'usr/share/licenses/skcalc/copyright']:
                failures.append(f'{name}: the layer holds {names}')
                continue
            program = layer.extractfile('usr/bin/skcalc').read()
        shipped = subprocess.run(f"dpkg-deb --fsys-tarfile '{expected[name]}' | tar -xOf - ./usr/bin/skcalc",
                                 shell=True, check=True, capture_output=True).stdout
        if program != shipped:
            failures.append(f'{name}: the program is not the one of {expected[name]}')

for failure in failures:
    print(failure)
print(f'{len(found)} images' if not failures else 'the image index fails')
sys.exit(1 if failures else 0)
