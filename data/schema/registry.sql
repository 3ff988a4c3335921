-- Registry database (MariaDB, InnoDB, utf8mb4). Statements end with ";" at
-- the end of a line. Every table that belongs to one store carries its CNPJ.

CREATE TABLE IF NOT EXISTS Empresa (
  emp_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  emp_cpf_cnpj VARCHAR(20) NOT NULL,
  emp_nome VARCHAR(200),
  emp_nome_banco VARCHAR(255),
  emp_ativo CHAR(1) NOT NULL DEFAULT 'S',
  UNIQUE KEY uk_empresa_cnpj (emp_cpf_cnpj)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Empresa_Usuario (
  tus_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tus_cnpj_empresa VARCHAR(20) NOT NULL,
  tus_nome VARCHAR(50) NOT NULL,
  tus_email VARCHAR(100),
  tus_senha VARCHAR(255),
  tus_nivel INT,
  tus_ativo CHAR(1) NOT NULL DEFAULT 'S',
  tus_permissao VARCHAR(100),
  tus_logado CHAR(1) DEFAULT 'N',
  tus_ultimo_acesso DATE,
  KEY ix_usuario_empresa (tus_cnpj_empresa, tus_nome)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Configuracao (
  tcf_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tcf_versao_zol DOUBLE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
