#!/usr/bin/env python3
"""The page served from this machine for ./play --web: the site folder's files as they are, or their
precompressed copy (.br, .gz, made by the build) when the browser says it takes that encoding."""
import http.server
import os
import sys

port, root = int(sys.argv[1]), sys.argv[2]
types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
         '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
         '.png': 'image/png', '.txt': 'text/plain; charset=utf-8'}


class Page(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            return super().send_head()
        accepted = [e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')]
        for encoding, ending in (('br', '.br'), ('gzip', '.gz')):
            if encoding in accepted and os.path.isfile(path + ending):
                body = open(path + ending, 'rb')
                self.send_response(200)
                self.send_header('Content-Type', types.get(os.path.splitext(path)[1], 'application/octet-stream'))
                self.send_header('Content-Encoding', encoding)
                self.send_header('Vary', 'Accept-Encoding')
                self.send_header('Content-Length', str(os.fstat(body.fileno()).st_size))
                self.send_header('Cache-Control', 'no-cache')
                self.end_headers()
                return body
        return super().send_head()

    def guess_type(self, path):
        return types.get(os.path.splitext(path)[1], 'application/octet-stream')

    def end_headers(self):
        if not self._headers_buffer or b'Cache-Control' not in b''.join(self._headers_buffer):
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(('127.0.0.1', port), Page).serve_forever()
